/*
 * Writes a report as an RTF document. The column widths are first turned into cell edges in twips;
 * then the font and colour tables, page setup, headers and footers, title lines and one table row
 * per band are appended in that order to a single byte buffer. Text passes through rtfText, which
 * escapes it and leaves only ASCII, so the buffer can be put together from plain control words.
 * Pages are not laid out here: the reading program breaks them and fills in the page number
 * fields.
 */
#include "platform/reportengine/RtfWriter.h"

#include "platform/reportengine/PageModel.h"
#include "platform/reportengine/ValueText.h"

#include <QPageLayout>
#include <cmath>

namespace platform::report {

namespace {

// A point is 20 twips, so a width of 595 points becomes 11900.
int twips(double points) {
    return int(std::lround(points * 20));
}
// RTF font sizes count half points: 11.5 points is written as 23.
int halfPoints(double points) {
    return int(std::lround(points * 2));
}

QByteArray number(qint64 v) {
    return QByteArray::number(v);
}

const char* alignCode(Align a) {
    switch (a) {
    case Align::Right:
        return "\\qr";
    case Align::Center:
        return "\\qc";
    default:
        return "\\ql";
    }
}

// The border is a pointer that the cell does not own; the string literals used for it live as long
// as the program.
struct Cell {
    int right = 0; // twips from the table's left
    QString text;
    Align align = Align::Left;
    const char* border = ""; // cell border controls
};

// Good for one build() only, since m_edges and m_out are appended to and not cleared. It keeps
// references to the input, which must outlive it.
class Document {
public:
    explicit Document(const ExportInput& in) : m_in(in), m_def(in.definition) {}
    QByteArray build();

private:
    void row(const QList<Cell>& cells, bool bold, bool keepWithNext = false, int shading = 0);
    QList<Cell> captionCells() const;
    QByteArray pageText(const QString& s) const;
    // The edges start with 0, so column c ends at entry c + 1.
    int columnRight(int c) const { return m_edges.at(c + 1); }

    const ExportInput& m_in;
    const ReportDefinition& m_def;
    QList<int> m_edges; // column edges in twips, from 0
    QByteArray m_out;
};

// Splits the text at the page number marks, escapes the pieces and puts a field in place of each
// mark. The 1 in a field is the result shown until the reader updates it.
QByteArray Document::pageText(const QString& s) const {
    QByteArray out;
    qsizetype from = 0;
    // The loop goes one past the end so that the text after the last mark is written too.
    for (qsizetype i = 0; i <= s.size(); ++i) {
        if (i < s.size() && s.at(i) != QChar(PageNumberMark) && s.at(i) != QChar(TotalPagesMark))
            continue;
        out += rtfText(s.mid(from, i - from));
        if (i < s.size())
            out += s.at(i) == QChar(PageNumberMark)
                       ? QByteArray("{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}")
                       : QByteArray("{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}");
        from = i + 1;
    }
    return out;
}

// Every row stays on one page; a group's header row stays with the row after it.
void Document::row(const QList<Cell>& cells, bool bold, bool keepWithNext, int shading) {
    // All cell definitions must come before the cell contents, and the two match by order.
    m_out += "\\trowd\\trgaph50\\trleft0\\trkeep";
    if (keepWithNext) m_out += "\\trkeepfollow";
    m_out += "\n";
    for (const Cell& c : cells) {
        // The shading is an index into the colour table, with 0 for none. It must precede cellx,
        // which ends the cell's definition.
        if (shading) m_out += "\\clcbpat" + number(shading);
        m_out += QByteArray(c.border) + "\\cellx" + number(c.right);
    }
    m_out += "\n";
    for (const Cell& c : cells) {
        m_out += "\\pard\\intbl";
        m_out += alignCode(c.align);
        // The space ends the control word; without it the cell's text would run into it.
        m_out += bold ? "\\b " : "\\b0 ";
        m_out += rtfText(c.text) + "\\cell\n";
    }
    m_out += "\\row\n";
}

QList<Cell> Document::captionCells() const {
    QList<Cell> cells;
    for (int c = 0; c < m_def.columns.size(); ++c)
        cells.append({columnRight(c), m_def.columns.at(c).caption,
                      m_def.columns.at(c).effectiveAlign(), "\\clbrdrb\\brdrs\\brdrw15"});
    return cells;
}

QByteArray Document::build() {
    const QPageLayout layout = m_def.pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Point);
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    const QRectF paint = layout.paintRect(QPageLayout::Point);
    double weights = 0;
    for (const ColumnDef& c : m_def.columns)
        weights += c.width;
    double x = 0;
    m_edges << 0;
    for (const ColumnDef& c : m_def.columns) {
        // The sum is kept in points and rounded only for each edge, so rounding errors do not add
        // up. Weights 1, 1 and 2 on 500 points give the edges 0, 2500, 5000 and 10000.
        x += paint.width() * c.width / weights;
        m_edges << twips(x);
    }
    const int width = m_edges.last();
    const int base = halfPoints(m_def.fontSize);

    // With uc1, one fallback character follows each u control word, which is what rtfText writes.
    m_out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n";
    m_out += "{\\fonttbl{\\f0\\fswiss\\fcharset0 " + rtfText(m_def.fontFamily) + ";}}\n";
    // The empty first entry is colour 0, the default; the light shade used for top group headers
    // is therefore number 3.
    m_out += "{\\colortbl;\\red0\\green0\\blue0;\\red90\\green90\\blue90;"
             "\\red232\\green236\\blue240;}\n";
    m_out += "{\\info{\\title " + rtfText(m_in.title) + "}";
    if (!m_in.author.isEmpty()) m_out += "{\\author " + rtfText(m_in.author) + "}";
    if (!m_in.comments.isEmpty()) m_out += "{\\doccomm " + rtfText(m_in.comments) + "}";
    m_out += "}\n";
    m_out += "\\paperw" + number(twips(full.width())) + "\\paperh" + number(twips(full.height())) +
             "\\margl" + number(twips(margins.left())) + "\\margr" +
             number(twips(margins.right())) + "\\margt" + number(twips(margins.top())) + "\\margb" +
             number(twips(margins.bottom()));
    if (m_def.orientation == QPageLayout::Landscape) m_out += "\\landscape";
    // The first page has a header of its own (\\titlepg): the caption row follows the
    // title block there, and on every later page it is part of the page header. Word
    // processors that ignore a repeated table header row (\\trhdr) repeat that too.
    m_out += "\n\\sectd\\titlepg";
    if (m_def.orientation == QPageLayout::Landscape) m_out += "\\lndscpsxn";
    m_out += "\\headery" + number(twips(margins.top() / 2)) + "\\footery" +
             number(twips(margins.bottom() / 2)) + "\n";

    // A centre tab at half the table width and a right tab at its edge place the three texts of a
    // header or footer.
    const QByteArray tabs = "\\tqc\\tx" + number(width / 2) + "\\tqr\\tx" + number(width);
    auto band = [&](const char* kind, const QString* texts, bool captions) {
        const bool noText = texts[0].isEmpty() && texts[1].isEmpty() && texts[2].isEmpty();
        if (noText && !captions) return;
        m_out += QByteArray("{\\") + kind;
        if (!noText)
            m_out += "\\pard\\plain\\f0\\fs" + number(halfPoints(m_def.fontSize * 0.9)) + tabs +
                     " " + pageText(texts[0]) + "\\tab " + pageText(texts[1]) + "\\tab " +
                     pageText(texts[2]) + "\\par\n";
        if (captions) {
            m_out += "\\pard\\plain\\f0\\fs" + number(base) + "\n";
            row(captionCells(), true);
            // Word needs a paragraph after a table that ends a header; at fs4 it is only 2 points
            // high.
            m_out += "\\pard\\plain\\f0\\fs4\\par\n";
        }
        m_out += "}\n";
    };
    band("headerf", m_in.pageTexts.header, false);
    band("header", m_in.pageTexts.header, true);
    // With titlepg the first page does not take the common footer, so the same texts are written
    // twice.
    band("footerf", m_in.pageTexts.footer, false);
    band("footer", m_in.pageTexts.footer, false);

    QList<TitleText> titles = m_in.content.titleLines;
    if (titles.isEmpty() && !m_in.title.isEmpty())
        titles.append({m_in.title, TextStyle::Title, Align::Left});
    for (const TitleText& t : titles) {
        // The factors are those of ReportFonts::font; a base of 10 gives a title of 19 points,
        // written as 38.
        const double size =
            t.style == TextStyle::Title ? m_def.fontSize * 1.9 : m_def.fontSize * 1.15;
        m_out += "\\pard\\plain\\f0\\fs" + number(halfPoints(size)) + alignCode(t.align) +
                 (t.style == TextStyle::Subtitle ? " " : "\\b ") + rtfText(t.text) + "\\par\n";
    }
    m_out += "\\pard\\plain\\f0\\fs" + number(base) + "\\par\n";
    // Rows reset only paragraph settings with pard, so the font and size set here hold for the
    // whole table.
    m_out += "\\pard\\plain\\f0\\fs" + number(base) + "\n";

    row(captionCells(), true, true);
    QList<Cell> cells;

    for (const Band& b : m_in.content.bands) {
        cells.clear();
        switch (b.kind) {
        case Band::Kind::GroupHeader:
            // Four spaces per level indent the nested groups; level 2 starts after eight.
            cells.append({width, QString(b.level * 4, u' ') + b.text, Align::Left, ""});
            row(cells, true, true, b.level == 0 ? 3 : 0);
            break;
        case Band::Kind::Detail: {
            const QList<Value>& values = m_in.content.rows.at(b.row);
            for (int c = 0; c < m_def.columns.size(); ++c) {
                const ColumnDef& col = m_def.columns.at(c);
                cells.append({columnRight(c), formatValue(values.at(c), col.type, col.format),
                              col.effectiveAlign(), ""});
            }
            row(cells, false);
            break;
        }
        case Band::Kind::GroupFooter:
        case Band::Kind::Totals: {
            if (!b.shown) break;
            const bool total = b.kind == Band::Kind::Totals;
            // The label spans the columns before the first sum.
            int c = 0;
            // An empty entry means the column has no sum. With sums only in the third of four
            // columns, c stops at 2: the label fills the first two columns, then come the sum and
            // a blank cell.
            while (c < b.sums.size() && b.sums.at(c).isEmpty())
                ++c;
            if (c > 0) cells.append({columnRight(c - 1), b.text, Align::Left, ""});
            for (; c < m_def.columns.size(); ++c) {
                const ColumnDef& col = m_def.columns.at(c);
                const bool sum = !b.sums.at(c).isEmpty();
                cells.append(
                    {columnRight(c),
                     sum ? formatValue(b.sums.at(c), col.type, col.format) : QString(),
                     col.effectiveAlign(),
                     sum ? (total ? "\\clbrdrt\\brdrdb\\brdrw15" : "\\clbrdrt\\brdrs\\brdrw10")
                         : ""});
            }
            if (b.sums.isEmpty() || !b.sums.at(0).isEmpty()) {
                // No room before the sums: the label takes a row of its own.
                row({{width, b.text, Align::Left, ""}}, true, true);
            }
            row(cells, true);
            break;
        }
        case Band::Kind::NoRecords:
            cells.append({width, b.text, Align::Center, ""});
            row(cells, false);
            break;
        }
    }
    // Closes the group that the rtf1 header opened.
    m_out += "\\pard\\par\n}\n";
    return m_out;
}

} // namespace

namespace {

// Code page 1252's bytes 0x80 to 0x9F, which hold letters and marks where Latin-1 has
// control codes; 0 where the code page has nothing.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The code page 1252 byte of a character, or 0 when the code page does not hold it.
uint8_t cp1252Byte(char16_t c) {
    if (c >= 0xA0 && c <= 0xFF) return uint8_t(c);
    // The table's gaps are 0 and cannot match, since callers pass characters from 0x80 up. The
    // euro sign is at index 0 and gives byte 0x80.
    for (int i = 0; i < 32; ++i)
        if (Cp1252High[i] == c) return uint8_t(0x80 + i);
    return 0;
}

} // namespace

// Turns text into RTF that holds only ASCII. An e with acute accent, U+00E9, becomes u233 followed
// by the hex byte e9.
QByteArray rtfText(const QString& s) {
    QByteArray out;
    out.reserve(s.size());
    for (QChar ch : s) {
        const char16_t c = ch.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c == u'\n') {
            // A line break rather than a new paragraph, so the text keeps its paragraph's
            // settings.
            out += "\\line ";
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c < 0x20) {
            // Other control characters, carriage returns among them, are dropped.
            continue;
        } else if (c < 0x80) {
            out += char(c);
        } else if (const uint8_t b = cp1252Byte(c)) {
            // Readers without Unicode take the code page 1252 byte that follows.
            out += "\\u" + QByteArray::number(int(int16_t(c))) + "\\'" +
                   QByteArray::number(int(b), 16);
        } else {
            // The number is a signed 16-bit value, so U+FF01 is written as -255. A character
            // beyond 16 bits arrives as two surrogates and is written as two such codes.
            out += "\\u" + QByteArray::number(int(int16_t(c))) + '?';
        }
    }
    return out;
}

QByteArray writeRtf(const ExportInput& in) {
    return Document(in).build();
}

} // namespace platform::report
