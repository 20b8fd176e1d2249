#pragma once

#include <QString>

#include <vector>

namespace platform::report {

class FontFallback;
struct FontFace;

// A glyph where shaping put it: x from the line's left end and y up from the baseline,
// in points; `cluster` is the index in the line's text of the characters it shows.
struct ShapedGlyph {
    unsigned id = 0;
    int cluster = 0;
    double x = 0;
    double y = 0;
    double advance = 0;
};

// Characters [start, end) of the line in one face, one script and one direction, its
// glyphs in the order they stand on the page (right to left text reversed).
struct ShapedRun {
    const FontFace* face = nullptr; // none: no face is installed for these characters
    double size = 0;                // points
    bool rightToLeft = false;
    int start = 0;
    int end = 0;
    std::vector<ShapedGlyph> glyphs;
};

// One line of text shaped: its runs from left to right, its width in points.
struct ShapedLine {
    QString text;
    double width = 0;
    std::vector<ShapedRun> runs;
};

// Shapes one line (no line breaks) at `size` points: the characters go to the first face
// of `fonts` that has them, right-to-left scripts are ordered as the bidirectional rules
// of a left-to-right paragraph order them, and HarfBuzz shapes each run (joining,
// conjuncts, marks, kerning, ligatures).
ShapedLine shapeText(const FontFallback& fonts, double size, const QString& text);

} // namespace platform::report
