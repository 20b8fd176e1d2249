/*
 * Scales twips by the logical dpi of one axis of a screen.
 */
#include "platform/forms/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace platform::forms {

int twipsToPixels(int twips, Qt::Orientation direction, const QWidget* on) {
    const QScreen* screen = on ? on->screen() : QGuiApplication::primaryScreen();
    // Stays in use when there is no screen, so 150 twips still give 10 pixels.
    qreal dpi = 96;
    if (screen)
        dpi = direction == Qt::Horizontal ? screen->logicalDotsPerInchX()
                                          : screen->logicalDotsPerInchY();
    return int(std::lround(twips * dpi / 1440.0));
}

} // namespace platform::forms
