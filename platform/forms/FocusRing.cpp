/*
 * Draws the focus ring as a mouse-transparent child widget laid over the window's controls. The
 * application's focusChanged signal picks the control to follow, and an event filter on that
 * control and on the window notices geometry and visibility changes. Both paths end in place(),
 * which hides the overlay or fits it around the control.
 */
#include "platform/forms/FocusRing.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace platform::forms {

namespace {

class RingOverlay : public QWidget {
public:
    explicit RingOverlay(QWidget* window) : QWidget(window) {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        // An explicit hide keeps the overlay from appearing with its window before place() has
        // given it a geometry.
        hide();
        // A new layout of the window moves the control without a move of its own.
        window->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* now) { follow(now); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The filter runs before the window handles the event, so place() is queued to measure the
        // control after the layout has moved it.
        if (watched == parentWidget() &&
            (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Resize))
            QMetaObject::invokeMethod(
                this, [this] { place(); }, Qt::QueuedConnection);
        if (watched == m_target) {
            switch (e->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                QMetaObject::invokeMethod(
                    this, [this] { place(); }, Qt::QueuedConnection);
                break;
            default:
                break;
            }
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(FocusRing::color());
        const QRect outer = rect();
        const QRect inner = outer.adjusted(FocusRing::kWidth, FocusRing::kWidth, -FocusRing::kWidth,
                                           -FocusRing::kWidth);
        QRegion ring = QRegion(outer).subtracted(QRegion(inner));
        p.setClipRegion(ring);
        p.drawRect(outer);
    }

private:
    void follow(QWidget* now) {
        if (m_target) m_target->removeEventFilter(this);
        // Focus in another window, or nowhere, leaves no target, and place() then hides the ring.
        m_target = now && now->window() == parentWidget() && now != this ? now : nullptr;
        if (m_target) m_target->installEventFilter(this);
        place();
    }

    void place() {
        if (!m_target || !m_target->isVisible()) {
            hide();
            return;
        }
        // The ring lies one pixel outside the control, in the room the layout leaves.
        constexpr int kGap = 1;
        // With a gap of 1 and a width of 2, out is 3: a 100x20 control at (50,30) gets a 106x26
        // overlay at (47,27).
        const int out = kGap + FocusRing::kWidth;
        const QRect r(m_target->mapTo(parentWidget(), QPoint(0, 0)), m_target->size());
        setGeometry(r.adjusted(-out, -out, out, out));
        setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(
            FocusRing::kWidth, FocusRing::kWidth, -FocusRing::kWidth, -FocusRing::kWidth))));
        raise();
        show();
        update();
    }

    // Becomes null when the control is destroyed, so follow() and place() never touch a deleted
    // widget.
    QPointer<QWidget> m_target;
};

} // namespace

void FocusRing::install(QWidget* window) {
    // The window owns the overlay as its parent and deletes it.
    new RingOverlay(window);
}

QColor FocusRing::color() {
    return QColor(0x1A, 0x4B, 0x9C);
}

} // namespace platform::forms
