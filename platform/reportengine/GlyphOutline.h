#pragma once

#include <QByteArray>

namespace platform::report {

struct FontFace;

// A glyph's outline as a PDF path in font units (filled with "f"): for a glyph drawn
// without text, where a glyph shows no character of its own.
QByteArray glyphOutline(const FontFace& face, unsigned glyph);

} // namespace platform::report
