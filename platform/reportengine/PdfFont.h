#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

namespace platform::report {

class PdfObjects;
struct FontFace;

// One face as a PDF embeds it: the glyphs the pages show, each with its width and the
// characters it stands for (the ToUnicode map), and at the end the font program subset
// to those glyphs.
class PdfFont {
public:
    PdfFont(const FontFace& face, int number);

    const FontFace& face() const { return m_face; }
    int number() const { return m_number; } // the resource name's number: /F1, /F2, ...

    // The code that shows the glyph standing for `text` in a content stream (two bytes):
    // a glyph that stands for different texts in different places gets a code for each,
    // so that a reader never takes one for the other. A CFF font's codes are its CIDs, one
    // per glyph: there `exact` turns false when the glyph already stands for another text.
    unsigned code(unsigned glyph, const QString& text, bool* exact);
    // The glyph's advance, in thousandths of the text size.
    double width(unsigned glyph) const;

    // The font's objects; returns the number of its Type0 font object.
    int write(PdfObjects& out) const;

private:
    const FontFace& m_face;
    int m_number;
    std::vector<unsigned> m_cids; // a CID-keyed CFF font's CID per glyph
    std::map<std::pair<unsigned, QString>, unsigned> m_codes; // glyph and text: code
    std::map<unsigned, unsigned> m_glyphs;                    // code: glyph
    std::map<unsigned, QString> m_text;                       // code: characters
};

} // namespace platform::report
