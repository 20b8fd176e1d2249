#pragma once

#include <Qt>

class QWidget;

namespace platform::forms {

// Twips (1440 per inch) to pixels at the logical resolution of the screen that shows `on`
// (the primary screen without one): 15 twips a pixel at 96 dpi. Rounds to the nearest pixel.
int twipsToPixels(int twips, Qt::Orientation direction = Qt::Horizontal,
                  const QWidget* on = nullptr);

} // namespace platform::forms
