#include "platform/forms/MessageBox.h"

#include <cstdio>

namespace platform::forms {

namespace {

struct State {
    QString title;
    MessageBox::Responder responder;
    MessageBox::Responder presenter;
    QList<MessageBox::Shown> shown;
};

State& state() {
    static State s;
    return s;
}

// The answers of each set in the order its buttons appear.
QList<MessageBox::Result> answers(MessageBox::Buttons b) {
    using R = MessageBox::Result;
    switch (b) {
    case MessageBox::OK:
        return {R::OK};
    case MessageBox::OKCancel:
        return {R::OK, R::Cancel};
    case MessageBox::AbortRetryIgnore:
        return {R::Abort, R::Retry, R::Ignore};
    case MessageBox::YesNoCancel:
        return {R::Yes, R::No, R::Cancel};
    case MessageBox::YesNo:
        return {R::Yes, R::No};
    case MessageBox::RetryCancel:
        return {R::Retry, R::Cancel};
    }
    return {R::OK};
}

// A program without windows has no one to ask: the text goes to the error stream and the
// box takes the answer Enter would give.
MessageBox::Result writeToErrorStream(const MessageBox::Shown& s) {
    const QString title = s.title.isEmpty() ? QString() : s.title + QStringLiteral(": ");
    std::fprintf(stderr, "%s\n", (title + s.prompt).toLocal8Bit().constData());
    const QList<MessageBox::Result> order = answers(s.buttons);
    const int which = int(s.defaultButton);
    return which < order.size() ? order[which] : order.first();
}

} // namespace

MessageBox::Result MessageBox::show(const QString& prompt, Buttons buttons, Icon icon,
                                    const QString& title, DefaultButton defaultButton) {
    State& st = state();
    const Shown s{prompt, title.isEmpty() ? st.title : title, buttons, icon, defaultButton};
    if (st.shown.size() >= kMaxRecorded) st.shown.removeFirst();
    st.shown.append(s);
    // A copy: the responder may replace itself.
    if (const Responder r = st.responder) return r(s);
    if (const Responder p = st.presenter) return p(s);
    return writeToErrorStream(s);
}

void MessageBox::setApplicationTitle(const QString& title) {
    state().title = title;
}

QString MessageBox::applicationTitle() {
    return state().title;
}

void MessageBox::setResponder(Responder responder) {
    state().responder = std::move(responder);
}

void MessageBox::setPresenter(Responder presenter) {
    state().presenter = std::move(presenter);
}

const QList<MessageBox::Shown>& MessageBox::shown() {
    return state().shown;
}

void MessageBox::clearShown() {
    state().shown.clear();
}

} // namespace platform::forms
