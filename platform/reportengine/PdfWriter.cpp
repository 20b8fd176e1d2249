/*
 * Writes the pages of a rendering as a PDF document built by hand, and falls back on Qt's writer
 * when a font cannot be embedded whole. Document::build first turns the pages into content
 * streams, which also collects the fonts, glyph widths and characters in use. Only then can
 * objects be numbered, because the fonts' objects come before the pages'. Objects are appended to
 * one buffer while their offsets are noted by number, and the cross-reference table at the end is
 * made from those offsets. An empty result from build is the signal for the fallback.
 */
#include "platform/reportengine/PdfWriter.h"

#include "platform/reportengine/Barcode.h"

#include "platform/reportengine/PagePainter.h"
#include "platform/reportengine/PagePrinting.h"
#include "platform/reportengine/RenderJob.h"

#include <QBuffer>
#include <QDateTime>
#include <QPdfWriter>
#include <QRawFont>
#include <QSet>
#include <QtEndian>

#include <map>

namespace platform::report {

namespace {

// A number as PDF content takes it: at most three decimals, no exponent.
void num(QByteArray& out, double v) {
    // Works on whole thousandths, so the sign and the digits come from one rounded number: -12.5
    // gives -12500 and is written "-12.5 ", while -0.0004 rounds to 0 and gets no minus sign.
    const qint64 milli = qRound64(v * 1000);
    if (milli < 0) out += '-';
    const qint64 a = std::abs(milli);
    out += QByteArray::number(a / 1000);
    if (const qint64 frac = a % 1000) {
        char digits[5] = {'.', char('0' + frac / 100), char('0' + frac / 10 % 10),
                          char('0' + frac % 10), 0};
        int n = 4;
        // The fraction is not zero here, so the loop stops at a digit before it reaches the point:
        // 500 thousandths become ".500", then ".5".
        while (digits[n - 1] == '0')
            --n;
        out.append(digits, n);
    }
    // The space ends the number, so operands and operators can follow one another directly.
    out += ' ';
}

// Writes the low 16 bits as four digits, the size of one character code in the Identity-H encoding
// and of one UTF-16 unit. Glyph 36 becomes 0024.
void hex4(QByteArray& out, quint32 v) {
    static const char digits[] = "0123456789ABCDEF";
    const char h[4] = {digits[(v >> 12) & 15], digits[(v >> 8) & 15], digits[(v >> 4) & 15],
                       digits[v & 15]};
    out.append(h, 4);
}

// A PDF text string in hexadecimal, which needs no escaping of brackets or backslashes. The
// leading FEFF marks it as big-endian UTF-16: "A" gives <FEFF0041>. A character outside the basic
// plane goes out as its two surrogates.
QByteArray utf16Hex(const QString& s) {
    QByteArray out = "<FEFF";
    for (QChar c : s)
        hex4(out, c.unicode());
    return out + '>';
}

// Fonts are embedded whole; beyond this (a large fallback font) Qt's writer subsets.
constexpr qsizetype MaxEmbedded = 4 * 1024 * 1024;

QByteArray deflated(const QByteArray& bytes) {
    return qCompress(bytes).mid(4); // without Qt's length prefix: a plain zlib stream
}

// A TrueType font program made of the font's own tables, for embedding whole.
QByteArray fontProgram(const QRawFont& font) {
    // Kept in ascending byte order, capitals before small letters, because the table directory
    // must be sorted by tag. A new tag has to go in at its sorted place.
    static const char* const tags[] = {"OS/2", "cmap", "cvt ", "fpgm", "glyf", "head", "hhea",
                                       "hmtx", "loca", "maxp", "name", "post", "prep"};
    QList<std::pair<QByteArray, QByteArray>> tables;
    for (const char* tag : tags) {
        const QByteArray t = font.fontTable(tag);
        // Tables the font lacks are left out, so the counts and offsets below go by what was
        // found.
        if (!t.isEmpty()) tables.append({QByteArray(tag), t});
    }
    const int n = int(tables.size());
    int power = 1, log2 = 0;
    // Finds the largest power of two not above n, for the directory's binary search fields. With
    // 13 tables, power is 8 and log2 is 3, so the header takes 128, 3 and 208 - 128 = 80.
    while (power * 2 <= n) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    auto u16 = [&](quint16 v) { out.append(char(v >> 8)).append(char(v & 0xFF)); };
    auto u32 = [&](quint32 v) {
        u16(quint16(v >> 16));
        u16(quint16(v & 0xFFFF));
    };
    u32(0x00010000);
    u16(quint16(n));
    u16(quint16(power * 16));
    u16(quint16(log2));
    u16(quint16(n * 16 - power * 16));
    // Table data starts after the 12-byte header and 16 bytes of directory per table: at 220 for
    // 13 tables.
    quint32 offset = quint32(12 + 16 * n);
    for (const auto& [tag, data] : tables) {
        quint32 sum = 0;
        QByteArray padded = data;
        // The checksum adds up whole 32-bit words, so the data is filled with zeros to a multiple
        // of four. A table of 10 bytes gets 2 more; one of 12 gets none, thanks to the outer
        // remainder.
        padded.append((4 - padded.size() % 4) % 4, '\0');
        for (qsizetype i = 0; i < padded.size(); i += 4)
            sum += qFromBigEndian<quint32>(padded.constData() + i);
        out += tag;
        u32(sum);
        u32(offset);
        // The directory gives the length without the padding, while the offset moves on by the
        // padded size.
        u32(quint32(data.size()));
        offset += quint32(padded.size());
    }
    // Must follow the same order and padding as the loop above, or the offsets already written
    // would point to the wrong places.
    for (const auto& [tag, data] : tables) {
        out += data;
        out.append((4 - data.size() % 4) % 4, '\0');
    }
    return out;
}

// One embedded font, whatever the sizes it shows in: the glyphs used, their widths and
// the text each stands for.
struct EmbeddedFont {
    QRawFont raw;          // at the first size met
    QList<QRawFont> sizes; // every size met, to know them again quickly
    QString key;           // family and style
    // Counts from 1. It gives both the resource name (/F1) and the font's object numbers.
    int number = 0;
    std::map<quint32, double> widths; // glyph: advance in thousandths of the em
    std::map<quint32, QString> text;  // glyph: the characters it shows
    QSet<QString> learned;            // lines whose glyphs' characters are known
};

// Serves for one build: the fonts and the output gather in members that are not reset. It refers
// to the job without owning it, so the job must outlive it.
class Document {
public:
    Document(const RenderJob& job, QString title) : m_job(job), m_title(std::move(title)) {}
    // Empty when a font cannot be embedded whole (not TrueType outlines, or too large).
    QByteArray build(int first, int last);

private:
    void object(int id, const QByteArray& body);
    void stream(int id, const QByteArray& dictionary, const QByteArray& data);
    EmbeddedFont& fontFor(const QRawFont& raw);
    void learn(EmbeddedFont& font, const QGlyphRun& run, const QString& text);
    QByteArray content(int page, ShapedTexts& shapes);
    void text(QByteArray& out, const ReportFonts::ShapedLine& line, QPointF topLeft);
    void writeFont(const EmbeddedFont& font);

    const RenderJob& m_job;
    QString m_title;
    // The sheet's height in points. PDF measures upwards from the lower edge and the pages
    // downwards from the upper one, so vertical positions are subtracted from it. It must be set
    // before content() runs.
    double m_height = 0;
    QByteArray m_out;
    // Object n is at index n - 1. The list must have its full size before the first object is
    // written.
    QList<qsizetype> m_offsets; // per object, where it starts
    QList<EmbeddedFont> m_fonts;
};

// The offset is taken before anything is appended. Since it is stored by number, objects may be
// written in any order.
void Document::object(int id, const QByteArray& body) {
    m_offsets[id - 1] = m_out.size();
    m_out += QByteArray::number(id) + " 0 obj\n" + body + "\nendobj\n";
}

// Like object(), for compressed data. /Length counts the packed bytes, so the data must be
// compressed before the dictionary is written. A dictionary part passed in begins with its own
// space.
void Document::stream(int id, const QByteArray& dictionary, const QByteArray& data) {
    const QByteArray packed = deflated(data);
    m_offsets[id - 1] = m_out.size();
    m_out += QByteArray::number(id) + " 0 obj\n<<" + dictionary + " /Filter /FlateDecode /Length " +
             QByteArray::number(packed.size()) + ">>\nstream\n" + packed + "\nendstream\nendobj\n";
}

// Finds or adds the font for a run. The same face at another size shares one entry, since glyph
// numbers do not depend on size and widths are kept relative to the em. The reference holds only
// until another font is added, because the list may then move its entries.
EmbeddedFont& Document::fontFor(const QRawFont& raw) {
    // The quick way, by comparing raw fonts; the names are built only for a size not met before.
    for (EmbeddedFont& f : m_fonts)
        if (f.sizes.contains(raw)) return f;
    const QString key = raw.familyName() + u'/' + raw.styleName();
    for (EmbeddedFont& f : m_fonts) {
        if (f.key != key) continue;
        f.sizes.append(raw);
        return f;
    }
    EmbeddedFont f;
    f.raw = raw;
    f.sizes.append(raw);
    f.key = key;
    f.number = int(m_fonts.size()) + 1;
    m_fonts.append(f);
    return m_fonts.last();
}

// Which characters each glyph shows, for text extraction: a glyph that is the font's
// own for a character stands for it; one that is not (a ligature) stands for the
// characters up to the next glyph that is.
void Document::learn(EmbeddedFont& font, const QGlyphRun& run, const QString& text) {
    const QList<quint32> glyphs = run.glyphIndexes();
    QList<quint32> own(text.size());
    int count = int(text.size());
    // Asks for the glyph the font would use for each character without shaping. Comparing these
    // with the run's glyphs shows where shaping replaced something.
    font.raw.glyphIndexesForChars(text.constData(), count, own.data(), &count);
    qsizetype c = 0;
    for (qsizetype g = 0; g < glyphs.size(); ++g) {
        const quint32 glyph = glyphs.at(g);
        qsizetype end = c + 1;
        // For "fix" shaped as a ligature and an x, the first glyph is not the font's own f, so end
        // moves past the i and stops at the x. The ligature then stands for "fi" and the next
        // glyph starts at the x.
        if (c < own.size() && own.at(c) != glyph) {
            // After the last glyph there is nothing to stop at; this value matches no glyph, so
            // the last one takes all the remaining characters.
            const quint32 next = g + 1 < glyphs.size() ? glyphs.at(g + 1) : quint32(-1);
            while (end < own.size() && own.at(end) != next)
                ++end;
        }
        // The first meaning found for a glyph stays. Glyphs left over once the characters are used
        // up get none here.
        if (c < text.size() && !font.text.count(glyph)) font.text[glyph] = text.mid(c, end - c);
        c = end;
    }
}

// Writes a shaped line, one text object per run. Positions come in reference pixels relative to
// the line's top left corner, given in points. As a side effect it records the glyphs' widths and
// characters in the font, which writeFont() needs later.
void Document::text(QByteArray& out, const ReportFonts::ShapedLine& line, QPointF topLeft) {
    const double toPoints = ReportFonts::PointsPerReferencePixel;
    for (const QGlyphRun& run : line.runs) {
        EmbeddedFont& font = fontFor(run.rawFont());
        // The same text, such as a repeated caption, is matched to its glyphs just once per font.
        if (!font.learned.contains(line.text)) {
            learn(font, run, line.text);
            font.learned.insert(line.text);
        }
        const QList<quint32> glyphs = run.glyphIndexes();
        // The first glyph's position is read below, so a run without glyphs has to be passed over.
        if (glyphs.isEmpty()) continue;
        const QList<QPointF> positions = run.positions();
        const QRawFont& raw = run.rawFont();
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
        // Turns pixels into thousandths of the em, the unit of PDF glyph widths and shifts: at 20
        // pixels to the em, an advance of 10 pixels is 500.
        const double emPerPixel = 1000.0 / raw.pixelSize();
        const double size = raw.pixelSize() * toPoints;
        out += "BT /F" + QByteArray::number(font.number) + ' ';
        num(out, size);
        out += "Tf ";
        num(out, topLeft.x() + positions.first().x() * toPoints);
        // The y of a glyph position is its baseline. On a sheet 842 points high, a line at 100
        // with its baseline 10 below the top is written at 732.
        num(out, m_height - (topLeft.y() + positions.first().y() * toPoints));
        out += "Td [<";
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const quint32 g = glyphs.at(i);
            // The first width recorded for a glyph stays, whatever sizes follow.
            font.widths.emplace(g, advances.at(i).x() * emPerPixel);
            hex4(out, g);
            if (i + 1 == glyphs.size()) break;
            // Where shaping moved the next glyph (kerning), the text is shifted to it.
            const double shift =
                (positions.at(i + 1).x() - positions.at(i).x() - advances.at(i).x()) * emPerPixel;
            // Shifts under half a thousandth of the em are dropped, so most glyphs can stay
            // together in one string.
            if (std::abs(shift) >= 0.5) {
                out += "> ";
                // Numbers in a TJ array are subtracted from the position, hence the minus. At 20
                // pixels to the em, a glyph placed 9.8 pixels on after an advance of 10 has a
                // shift of -10; writing 10 moves it left.
                num(out, -shift);
                out += '<';
            }
        }
        out += ">] TJ ET\n";
    }
}

// Turns a page's items into drawing operators in their own order, so later items cover earlier
// ones. The page index counts from 0.
QByteArray Document::content(int page, ShapedTexts& shapes) {
    QByteArray out = "2 J\n"; // square line ends, as Qt's pens draw them
    out.reserve(64 * 1024);
    const Page& p = m_job.page(page);
    const QString total = m_job.totalPagesText();
    // Follows the fill color last set in the stream, which text and filled shapes share. It lets
    // runs of text items go without repeating "0 g".
    QColor textColor; // none set yet
    // A color for fills ("rg") or strokes ("RG"); a rectangle by its lower left corner.
    auto color = [&](const QColor& c, const char* op) {
        num(out, c.redF());
        num(out, c.greenF());
        num(out, c.blueF());
        out += op;
    };
    auto rect = [&](const QRectF& r) {
        num(out, r.left());
        num(out, m_height - r.bottom());
        num(out, r.width());
        num(out, r.height());
    };
    for (const PageItem& item : p.items) {
        switch (item.kind) {
        case PageItem::Kind::Fill:
            color(item.color, "rg ");
            rect(item.rect);
            out += "re f\n";
            // The fill color is now the item's, so the text color counts as unset and the next
            // text sets black again.
            textColor = QColor();
            break;
        case PageItem::Kind::Line:
            // Strokes have a color of their own, so textColor stays valid here and for boxes.
            color(item.color, "RG ");
            num(out, item.lineWidth);
            out += "w ";
            num(out, item.rect.left());
            num(out, m_height - item.rect.top());
            out += "m ";
            num(out, item.rect.right());
            num(out, m_height - item.rect.bottom());
            out += "l S\n";
            break;
        case PageItem::Kind::Box:
            color(item.color, "RG ");
            num(out, item.lineWidth);
            out += "w ";
            rect(item.rect);
            out += "re S\n";
            break;
        case PageItem::Kind::Barcode: {
            // The bars above, the encoded text on the last line of the box, as painted.
            const double textHeight = m_job.fonts().lineHeight(TextStyle::Detail);
            const QRectF& box = item.rect;
            out += "0 g\n";
            textColor = Qt::black;
            // Leaves one point between bars and text: a box 40 high with a text line of 12 has
            // bars of 27. A box too low for both still gets bars one point high.
            const QRectF bars(box.left(), box.top(), box.width(),
                              std::max(1.0, box.height() - textHeight - 1));
            for (const QRectF& bar : barcodeBars(bars, item.text)) {
                rect(bar);
                out += "re f\n";
            }
            PageItem digits;
            digits.rect = QRectF(box.left(), box.bottom() - textHeight, box.width(), textHeight);
            digits.text = item.text;
            digits.align = Qt::AlignHCenter | Qt::AlignVCenter;
            placeLines(m_job.fonts(), shapes, digits, digits.text, 0.5,
                       [&](const ReportFonts::ShapedLine& line, QPointF topLeft) {
                           text(out, line, topLeft);
                       });
            break;
        }
        case PageItem::Kind::Text:
            if (textColor != Qt::black) {
                out += "0 g\n";
                textColor = Qt::black;
            }
            // The page's number is counted from 1, hence page + 1.
            placeLines(m_job.fonts(), shapes, item, pageItemText(item, page + 1, total), 0.5,
                       [&](const ReportFonts::ShapedLine& line, QPointF topLeft) {
                           text(out, line, topLeft);
                       });
            break;
        }
    }
    return out;
}

// Writes the five objects of one font. It must run after the contents of all pages have been made,
// since the widths and the character map cover only the glyphs met there.
void Document::writeFont(const EmbeddedFont& f) {
    const double emPerPixel = 1000.0 / f.raw.pixelSize();
    // Font 1 takes objects 5 to 9, font 2 takes 10 to 14. build() uses the same formula for the
    // resources, so the two must change together.
    const int type0 = 4 + 5 * (f.number - 1) + 1;
    const int cid = type0 + 1, descriptor = type0 + 2, program = type0 + 3, unicode = type0 + 4;
    // Spaces would end a PDF name, so they are taken out of the family name.
    const QByteArray name =
        f.raw.familyName().remove(u' ').toLatin1() + (f.raw.weight() >= QFont::Bold ? "-Bold" : "");
    object(type0, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                      " /Encoding /Identity-H /DescendantFonts [" + QByteArray::number(cid) +
                      " 0 R] /ToUnicode " + QByteArray::number(unicode) + " 0 R >>");
    QByteArray widths = "[";
    // Each glyph is listed as its number and an array of one width, as in "36 [667 ]". Glyphs
    // shown in the document are all listed, so the default width is not needed for them.
    for (const auto& [glyph, width] : f.widths) {
        widths += QByteArray::number(glyph) + " [";
        num(widths, width);
        widths += "] ";
    }
    widths += ']';
    object(cid, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                    " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                    " /FontDescriptor " +
                    QByteArray::number(descriptor) + " 0 R /CIDToGIDMap /Identity /DW 600 /W " +
                    widths + " >>");
    // The units per em and the bounding box come from the font's own header table, whose numbers
    // are big-endian. Where the table is too short for a value, the box takes 0 and the em 1000.
    const QByteArray head = f.raw.fontTable("head");
    auto s16 = [&](int at) {
        return head.size() > at + 1 ? qFromBigEndian<qint16>(head.constData() + at) : 0;
    };
    const double unitsPerEm =
        head.size() > 19 ? qFromBigEndian<quint16>(head.constData() + 18) : 1000;
    // Font units to thousandths of the em: 1024 of 2048 units give 500.
    auto em = [&](double v) { return QByteArray::number(qRound(v * 1000 / unitsPerEm)); };
    object(descriptor, "<< /Type /FontDescriptor /FontName /" + name + " /Flags 32 /FontBBox [" +
                           em(s16(36)) + ' ' + em(s16(38)) + ' ' + em(s16(40)) + ' ' + em(s16(42)) +
                           "] /ItalicAngle 0 /Ascent " +
                           QByteArray::number(qRound(f.raw.ascent() * emPerPixel)) + " /Descent " +
                           QByteArray::number(-qRound(f.raw.descent() * emPerPixel)) +
                           " /CapHeight " +
                           QByteArray::number(qRound(f.raw.capHeight() * emPerPixel)) +
                           " /StemV 80 /FontFile2 " + QByteArray::number(program) + " 0 R >>");
    const QByteArray font = fontProgram(f.raw);
    // /Length1 is the size before compression, next to the /Length of the packed data that
    // stream() adds.
    stream(program, " /Length1 " + QByteArray::number(font.size()), font);
    QByteArray cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
                      "1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
    std::vector<std::pair<quint32, QString>> entries(f.text.begin(), f.text.end());
    // A bfchar block may hold at most 100 entries, so 250 glyphs make blocks of 100, 100 and 50.
    for (size_t i = 0; i < entries.size(); i += 100) {
        const size_t n = std::min<size_t>(100, entries.size() - i);
        cmap += QByteArray::number(qulonglong(n)) + " beginbfchar\n";
        for (size_t j = i; j < i + n; ++j) {
            cmap += '<';
            hex4(cmap, entries[j].first);
            cmap += "> <";
            // A ligature has several characters here, written one after another in the same
            // brackets.
            for (QChar c : entries[j].second)
                hex4(cmap, c.unicode());
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap CMapName currentdict /CMap defineresource pop end end\n";
    stream(unicode, QByteArray(), cmap);
}

QByteArray Document::build(int first, int last) {
    // A negative last page, or one past the end, means the last page there is.
    if (last < 0 || last >= m_job.pageCount()) last = m_job.pageCount() - 1;
    first = std::max(first, 0);
    const QSizeF sheet = sheetLayout(m_job.pageLayout()).fullRect(QPageLayout::Point).size();
    m_height = sheet.height();
    m_out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    // 1 catalog, 2 page tree, 3 document information, 4 resources; then five objects
    // per font (known only at the end, so numbered after the pages' objects).
    ShapedTexts shapes(m_job.fonts());
    QList<QByteArray> contents;
    // Comes before any object is written: this pass fills m_fonts, and the number of fonts decides
    // the pages' object numbers.
    for (int i = first; i <= last; ++i)
        contents.append(content(i, shapes));
    for (const EmbeddedFont& f : m_fonts)
        if (f.raw.fontTable("glyf").isEmpty() || f.raw.fontTable("glyf").size() > MaxEmbedded)
            return QByteArray();
    const int fixedObjects = 4 + 5 * int(m_fonts.size());
    // Each number up to this size must be written below, or its -1 would end up in the
    // cross-reference table. With two fonts and two pages there are 14 + 4 objects, and the pages
    // are 15 and 17, each followed by its content.
    m_offsets.fill(-1, fixedObjects + 2 * contents.size());
    QByteArray kids;
    for (int i = 0; i < contents.size(); ++i) {
        const int page = fixedObjects + 2 * i + 1, stream = page + 1;
        kids += QByteArray::number(page) + " 0 R ";
        QByteArray box;
        num(box, sheet.width());
        num(box, sheet.height());
        object(page, "<< /Type /Page /Parent 2 0 R /Resources 4 0 R /MediaBox [0 0 " + box +
                         "] /Contents " + QByteArray::number(stream) + " 0 R >>");
        this->stream(stream, QByteArray(), contents.at(i));
    }
    object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(contents.size()) +
                  " >>");
    object(
        3,
        "<< /Title " + utf16Hex(m_title) + " /Creator " +
            utf16Hex(QStringLiteral("Countwell report engine")) + " /CreationDate (D:" +
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
            "Z) >>");
    // One resource dictionary with all the fonts serves every page, so a page need not know which
    // fonts it uses.
    QByteArray fonts;
    for (const EmbeddedFont& f : m_fonts)
        fonts += "/F" + QByteArray::number(f.number) + ' ' +
                 QByteArray::number(4 + 5 * (f.number - 1) + 1) + " 0 R ";
    object(4, "<< /Font << " + fonts + ">> >>");
    for (const EmbeddedFont& f : m_fonts)
        writeFont(f);
    // Taken before the table is appended, because startxref must give the place where it begins.
    const qsizetype xref = m_out.size();
    m_out += "xref\n0 " + QByteArray::number(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
    // An entry must be exactly 20 bytes, line end included: ten digits for the offset and ten more
    // characters, the space before the line feed among them.
    for (qsizetype at : m_offsets)
        m_out += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    m_out += "trailer\n<< /Size " + QByteArray::number(m_offsets.size() + 1) +
             " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return m_out;
}

// Qt's own PDF writer, which subsets fonts, for what the document above cannot embed.
QByteArray writeThroughQt(const RenderJob& job, const QString& title, int first, int last) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(300);
        pdf.setPageLayout(sheetLayout(job.pageLayout()));
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Countwell report engine"));
        paintPages(job, pdf, first, last);
    }
    return bytes;
}

} // namespace

// Our own writer for the report's pages: each line one text run of glyph numbers,
// shifted only where kerning moves a glyph, where Qt's writer positions every glyph on
// its own (several times the content, and the time to write and compress it).
QByteArray writePdf(const RenderJob& job, const QString& title, int first, int last) {
    // When this comes back empty, the pages have been gone through for nothing and are painted
    // again by Qt.
    QByteArray pdf = Document(job, title).build(first, last);
    return pdf.isEmpty() ? writeThroughQt(job, title, first, last) : pdf;
}

} // namespace platform::report
