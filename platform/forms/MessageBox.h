#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace platform::forms {

// Modal message boxes, behind one service that tests can answer and read back.
//
//   MessageBox::setApplicationTitle("...");            // once, by the component
//   if (MessageBox::show("Sure?", MessageBox::YesNo) == MessageBox::Result::Yes) ...
//
// A box without a title of its own shows the application title. A responder (a test's)
// answers first and no window appears; otherwise the presenter shows it (a program with
// windows sets showMessageBoxesAsWindows(), MessageBoxWindow.h); a program with neither
// writes the text to the error stream and takes the default button. Either way the box is
// recorded. Needs no widget, so that layers without windows can report through it.
class MessageBox {
public:
    enum Buttons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
    enum Icon { NoIcon, Critical, Question, Exclamation, Information };
    enum class Result { OK, Cancel, Abort, Retry, Ignore, Yes, No };
    // Which button Enter presses: the first of the set unless another is named.
    enum DefaultButton { Button1, Button2, Button3 };

    // What a box showed (title already resolved to the application title where empty).
    struct Shown {
        QString prompt;
        QString title;
        Buttons buttons = OK;
        Icon icon = NoIcon;
        DefaultButton defaultButton = Button1;
    };
    using Responder = std::function<Result(const Shown&)>;

    static Result show(const QString& prompt, Buttons buttons = OK, Icon icon = NoIcon,
                       const QString& title = {}, DefaultButton defaultButton = Button1);

    static void setApplicationTitle(const QString& title);
    static QString applicationTitle();

    // An empty responder brings back the presenter.
    static void setResponder(Responder responder);
    // Who shows a box when no responder answers it.
    static void setPresenter(Responder presenter);

    // The boxes shown, oldest first; the last kMaxRecorded are kept.
    static const QList<Shown>& shown();
    static void clearShown();
    static constexpr int kMaxRecorded = 1000;
};

} // namespace platform::forms
