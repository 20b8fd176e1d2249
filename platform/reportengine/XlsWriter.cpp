/*
 * Writes the report as an Excel 97-2003 workbook, built entirely in memory. cells() runs first: it
 * walks the title lines, captions and bands, appends cell records to a stream of their own, and
 * collects the formats, styles and shared strings they refer to by number. globals() then writes
 * those tables and sheet() writes the page setup, the rows and the collected cells. build() joins
 * both parts and stores them in a compound file. The numbers are already inside the cell records,
 * so the tables must be written in the order they were collected, and nothing may be added to them
 * afterwards.
 */
#include "platform/reportengine/XlsWriter.h"

#include "platform/reportengine/ByteWriter.h"
#include "platform/reportengine/CompoundFile.h"
#include "platform/reportengine/ReportErrors.h"
#include "platform/reportengine/ReportFonts.h"
#include "platform/reportengine/SummaryInformation.h"
#include "platform/reportengine/ValueText.h"

#include <QHash>
#include <QMap>
#include <cmath>
#include <tuple>

namespace platform::report {

namespace {

// Record types.
enum : uint16_t {
    rBOF = 0x0809,
    rEOF = 0x000A,
    rINTERFACEHDR = 0x00E1,
    rMMS = 0x00C1,
    rINTERFACEEND = 0x00E2,
    rWRITEACCESS = 0x005C,
    rCODEPAGE = 0x0042,
    rDSF = 0x0161,
    rTABID = 0x013D,
    rFNGROUPCOUNT = 0x009C,
    rWINDOWPROTECT = 0x0019,
    rPROTECT = 0x0012,
    rPASSWORD = 0x0013,
    rPROT4REV = 0x01AF,
    rPROT4REVPASS = 0x01BC,
    rWINDOW1 = 0x003D,
    rBACKUP = 0x0040,
    rHIDEOBJ = 0x008D,
    rDATEMODE = 0x0022,
    rPRECISION = 0x000E,
    rREFRESHALL = 0x01B7,
    rBOOKBOOL = 0x00DA,
    rFONT = 0x0031,
    rFORMAT = 0x041E,
    rXF = 0x00E0,
    rSTYLE = 0x0293,
    rUSESELFS = 0x0160,
    rBOUNDSHEET = 0x0085,
    rCOUNTRY = 0x008C,
    rSST = 0x00FC,
    rCONTINUE = 0x003C,
    rEXTSST = 0x00FF,
    rCALCMODE = 0x000D,
    rCALCCOUNT = 0x000C,
    rREFMODE = 0x000F,
    rITERATION = 0x0011,
    rDELTA = 0x0010,
    rSAVERECALC = 0x005F,
    rPRINTHEADERS = 0x002A,
    rPRINTGRIDLINES = 0x002B,
    rGRIDSET = 0x0082,
    rGUTS = 0x0080,
    rDEFAULTROWHEIGHT = 0x0225,
    rWSBOOL = 0x0081,
    rHEADER = 0x0014,
    rFOOTER = 0x0015,
    rHCENTER = 0x0083,
    rVCENTER = 0x0084,
    rLEFTMARGIN = 0x0026,
    rRIGHTMARGIN = 0x0027,
    rTOPMARGIN = 0x0028,
    rBOTTOMMARGIN = 0x0029,
    rSETUP = 0x00A1,
    rDEFCOLWIDTH = 0x0055,
    rCOLINFO = 0x007D,
    rDIMENSIONS = 0x0200,
    rLABELSST = 0x00FD,
    rNUMBER = 0x0203,
    rBLANK = 0x0201,
    rBOOLERR = 0x0205,
    rWINDOW2 = 0x023E,
    rROW = 0x0208,
    rSUPBOOK = 0x01AE,
    rEXTERNSHEET = 0x0017,
    rNAME = 0x0018,
};

// The most bytes a record's body may hold. The string table is the one place that splits its data
// by this limit; the other records rely on their bodies staying small.
constexpr qsizetype MaxRecord = 8224;
constexpr int MaxRows = 65536;
// The longest text a cell may hold, in UTF-16 units; text() cuts longer ones.
constexpr int MaxText = 32767;

// Fonts by index; index 4 does not exist in the format, so ours start at 5.
enum Font : uint16_t { FontNormal = 0, FontBold = 5, FontTitle = 6, FontSubtitle = 7 };

enum class Border { None, Top, Bottom, DoubleTop, Box };

struct CellStyle {
    uint16_t font = FontNormal;
    uint16_t format = 0;
    uint8_t align = 0; // 0 general, 1 left, 2 center, 3 right
    bool wrap = false;
    uint8_t indent = 0;
    Border border = Border::None;
    // Styles are keys of a map, and two that compare equal share one format record. A new field
    // must join both ties, or cells that differ in it alone would look the same.
    friend bool operator<(const CellStyle& a, const CellStyle& b) {
        return std::tie(a.font, a.format, a.align, a.wrap, a.indent, a.border) <
               std::tie(b.font, b.format, b.align, b.wrap, b.indent, b.border);
    }
};

// A growing stream of records, each a 16-bit type, a 16-bit body size and the body. Other code
// keeps byte positions in data, so records may be appended but not inserted or removed.
class Biff {
public:
    QByteArray data;
    void record(uint16_t type, const QByteArray& body) {
        ByteWriter w(data);
        w.u16(type);
        w.u16(uint16_t(body.size()));
        w.bytes(body);
    }
    template <class F> void record(uint16_t type, F fill) {
        // The body is built on its own first, because its size stands in front of it.
        QByteArray body;
        ByteWriter w(body);
        fill(w);
        record(type, body);
    }
};

// Decides between one and two bytes per character for the whole string; a single character above
// 0xFF makes all of it wide.
bool fitsLatin1(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 0xFF) return false;
    return true;
}

// Compressed drops the high byte, so it may be set only for a string that passed fitsLatin1. No
// length or option byte is written here, which lets the string table write a string in parts.
void characters(ByteWriter& w, const QString& s, bool compressed) {
    for (QChar c : s) {
        if (compressed)
            w.u8(uint8_t(c.unicode()));
        else
            w.u16(c.unicode());
    }
}

// A string with a 16-bit (long) or 8-bit (short) length, as cell formats and names take.
void unicodeString(ByteWriter& w, const QString& s, bool shortLength) {
    // The length is cut to its field without a check: a short string must stay within 255
    // characters, a long one within 65535.
    const bool compressed = fitsLatin1(s);
    if (shortLength)
        w.u8(uint8_t(s.size()));
    else
        w.u16(uint16_t(s.size()));
    w.u8(compressed ? 0x00 : 0x01);
    characters(w, s, compressed);
}

// A row's height for `lines` lines of a font, in twips: what a spreadsheet program gives
// one line of it, with room to spare rather than too little.
uint16_t rowHeight(uint16_t font, int lines) {
    // A twip is a twentieth of a point, so a normal line is 12.75 points high. Three such lines
    // give 765 twips, and a count below one is taken as one line.
    const int line = font == FontTitle ? 360 : font == FontSubtitle ? 285 : 255;
    return uint16_t(std::min(line * std::max(lines, 1), 0x7FFF));
}

// Where a row's cell records start in the cell stream, which columns it uses, and
// the height its texts need.
struct RowInfo {
    // -1 marks a row without cells, such as the empty one below the title lines. No row record is
    // written for it.
    qsizetype cellsAt = -1;
    // Both are real columns; the row record later takes one past the last.
    int firstCol = 0, lastCol = 0;
    uint16_t height = 0;
};

// Collects and writes one workbook. It keeps a reference to the input, which must outlive it, and
// build() may run once per object, since a second run would append all cells again.
class Workbook {
public:
    explicit Workbook(const ExportInput& in) : m_in(in), m_measure(QStringLiteral("Arial"), 10) {}
    QByteArray build();

private:
    uint16_t formatId(const QString& excelFormat);
    uint16_t xf(const CellStyle& style);
    uint32_t sst(const QString& s);
    void text(int row, int col, const QString& s, const CellStyle& style);
    void number(int row, int col, double v, const CellStyle& style);
    void blank(int row, int col, const CellStyle& style);
    void value(int row, int col, const Value& v, const ColumnDef& c, CellStyle style);
    void writeSst(Biff& g, QList<std::pair<uint32_t, uint16_t>>& buckets,
                  uint16_t& perBucket) const;
    void globals(Biff& g, uint32_t sheetOffsetPlaceholder, qsizetype& boundSheetAt);
    Biff sheet();
    void cells();
    void useRow(int row, int col);
    void needHeight(int row, uint16_t twips);
    double columnChars(int col) const;
    int linesFor(const QString& s, int col);
    void rowBlocks(Biff& s) const;

    const ExportInput& m_in;
    QMap<QString, uint16_t> m_formats; // custom formats from 164
    // The map finds the number of a style already seen; the list keeps the styles in number order
    // for globals().
    QMap<CellStyle, uint16_t> m_xfIndex;
    QList<CellStyle> m_xfs;
    // The same pairing for texts: the hash finds an index, and m_strings holds the texts in index
    // order.
    QHash<QString, uint32_t> m_sstIndex;
    QStringList m_strings;
    // Counts each use of a text, repeats included, while m_strings holds it once.
    uint32_t m_sstTotal = 0;
    Biff m_cells;
    int m_lastRow = -1;
    int m_lastCol = -1;
    // Set by cells() and read by globals(), which repeats this row on printed pages.
    int m_captionRow = -1;
    QList<RowInfo> m_rows;
    ReportFonts m_measure; // the sheet's own font, to count a wrapped cell's lines
    QHash<std::pair<int, QString>, int> m_lines;
};

uint8_t alignOf(Align a) {
    switch (a) {
    case Align::Left:
        return 1;
    case Align::Center:
        return 2;
    case Align::Right:
        return 3;
    default:
        return 0;
    }
}

} // namespace

// The first match wins, so a format that is recognized comes before the column's type. The type
// decides only for an empty format or one that is not listed here. An empty result stands for
// General.
QString excelNumberFormat(const QString& format, FieldType type, bool hasTime) {
    int decimals;
    bool grouped;
    // The engine's number patterns mean the same to Excel and pass through unchanged.
    if (numberPattern(format, decimals, grouped)) return format;
    if (format == QLatin1String("#########0")) return QStringLiteral("0");
    if (format == QLatin1String("#######0.00000") || format == QLatin1String("######0.00000"))
        return QStringLiteral("0.00000");
    if (format == QLatin1String("mm/dd/yyyy")) return QStringLiteral("mm/dd/yyyy");
    if (format == QLatin1String("yyyy/mm/dd")) return QStringLiteral("yyyy/mm/dd");
    // Whatever follows the blank, the cell gets the one date and time format.
    if (format.startsWith(QLatin1String("mm/dd/yyyy ")))
        return QStringLiteral("mm/dd/yyyy hh:mm:ss AM/PM");
    if (format == QLatin1String("Short Date")) return QStringLiteral("mm/dd/yyyy");
    if (type == FieldType::Date || format == QLatin1String("General Date"))
        return hasTime ? QStringLiteral("mm/dd/yyyy hh:mm:ss AM/PM") : QStringLiteral("mm/dd/yyyy");
    if (type == FieldType::Currency) return QStringLiteral("#,##0.00");
    if (type == FieldType::Integer) return QStringLiteral("0");
    return QString(); // General
}

// Number 0 is General. Custom formats count up from 164 in order of first use: the first gets 164,
// the second 165.
uint16_t Workbook::formatId(const QString& f) {
    if (f.isEmpty()) return 0;
    auto it = m_formats.find(f);
    if (it == m_formats.end()) it = m_formats.insert(f, uint16_t(164 + m_formats.size()));
    return *it;
}

uint16_t Workbook::xf(const CellStyle& style) {
    auto it = m_xfIndex.find(style);
    if (it == m_xfIndex.end()) {
        // Counts from 16 because globals() writes fifteen style records and the default cell
        // record, 0 to 15, ahead of these. Changing how many it writes would shift the look of
        // every styled cell.
        it = m_xfIndex.insert(style, uint16_t(16 + m_xfs.size()));
        m_xfs.append(style);
    }
    return *it;
}

uint32_t Workbook::sst(const QString& s) {
    // A text used in ten cells adds ten to the total but one entry to the table.
    ++m_sstTotal;
    auto it = m_sstIndex.find(s);
    if (it == m_sstIndex.end()) {
        it = m_sstIndex.insert(s, uint32_t(m_strings.size()));
        m_strings.append(s);
    }
    return *it;
}

// Must run before the cell's record is appended, because a row's start is taken from the current
// end of the cell stream. Rows have to be filled from top to bottom and cells from left to right:
// firstCol is the first column seen, and rowBlocks copies whole stretches of the stream.
void Workbook::useRow(int row, int col) {
    // Rows count from 0, so 65535 is the last one that fits.
    if (row >= MaxRows)
        throw reportError(
            errors::TooManyRows,
            QStringLiteral("The report has more rows than an Excel 97-2003 sheet holds (65,536)."));
    m_lastRow = std::max(m_lastRow, row);
    m_lastCol = std::max(m_lastCol, col);
    // Rows skipped on the way are created too and keep cellsAt at -1.
    if (m_rows.size() <= row) m_rows.resize(row + 1);
    RowInfo& r = m_rows[row];
    if (r.cellsAt < 0) {
        r.cellsAt = m_cells.data.size();
        r.firstCol = col;
        r.height = rowHeight(FontNormal, 1);
    }
    r.lastCol = std::max(r.lastCol, col);
}

// A row only grows, so its tallest cell decides. useRow must have created the row before.
void Workbook::needHeight(int row, uint16_t twips) {
    m_rows[row].height = std::max(m_rows[row].height, twips);
}

// The column's width in characters of the default font, from its share of the report's
// printable width.
double Workbook::columnChars(int col) const {
    // With 540 printable points and column weights 1, 1 and 2, the first column gets 135 points,
    // about 25.7 characters. The result is held between 6 and 120, so the columns together can be
    // wider or narrower than the page.
    const ReportDefinition& def = m_in.definition;
    const QRectF paint = def.pageLayout().paintRect(QPageLayout::Point);
    double weights = 0;
    for (const ColumnDef& c : def.columns)
        weights += c.width;
    // A character of the default font is about 5.25 points wide.
    return std::clamp(paint.width() * def.columns.at(col).width / weights / 5.25, 6.0, 120.0);
}

// The lines a wrapped text takes in its column. The width is taken a little narrower
// than the column, so that a program whose font runs wider still finds room.
int Workbook::linesFor(const QString& s, int col) {
    // Names and reasons repeat down a report: each is measured once per column.
    auto& known = m_lines[{col, s}];
    // A new entry starts at 0, which means not measured yet.
    if (known == 0) {
        // A column of 20 characters is 105 points wide; 92 percent of that less 6 leaves 90.6
        // points for the text.
        const double width = columnChars(col) * 5.25 * 0.92 - 6;
        known = int(m_measure.wrap(TextStyle::Detail, s, width).size());
    }
    return known;
}

void Workbook::text(int row, int col, const QString& s, const CellStyle& style) {
    // An empty text needs no entry in the string table, but the cell may still have a border to
    // show.
    if (s.isEmpty()) return blank(row, col, style);
    useRow(row, col);
    // Cut before measuring and storing, so the height and the stored string describe the same
    // text.
    const QString shown = s.left(MaxText);
    needHeight(row, rowHeight(style.font, style.wrap ? linesFor(shown, col) : 1));
    const uint16_t x = xf(style);
    const uint32_t i = sst(shown);
    m_cells.record(rLABELSST, [&](ByteWriter& w) {
        w.u16(uint16_t(row));
        w.u16(uint16_t(col));
        w.u16(x);
        w.u32(i);
    });
}

void Workbook::number(int row, int col, double v, const CellStyle& style) {
    useRow(row, col);
    const uint16_t x = xf(style);
    m_cells.record(rNUMBER, [&](ByteWriter& w) {
        w.u16(uint16_t(row));
        w.u16(uint16_t(col));
        w.u16(x);
        w.f64(v);
    });
}

void Workbook::blank(int row, int col, const CellStyle& style) {
    // Nothing would be seen of such a cell, so none is written. A row made up of these alone gets
    // no row record either.
    if (style.border == Border::None && style.font == FontNormal) return;
    useRow(row, col);
    const uint16_t x = xf(style);
    m_cells.record(rBLANK, [&](ByteWriter& w) {
        w.u16(uint16_t(row));
        w.u16(uint16_t(col));
        w.u16(x);
    });
}

// The style comes by value, since the number format is added to it here once the kind of value is
// known. The value's own kind decides the type of cell, not the column's type, because a value
// that did not convert stays as it came.
void Workbook::value(int row, int col, const Value& v, const ColumnDef& c, CellStyle style) {
    if (v.isNull() || v.isEmpty()) return blank(row, col, style);
    if (const DateTime* d = v.getIf<DateTime>()) {
        // A whole day number has no time of day: 45000 is a date alone, 45000.5 is noon of that
        // day.
        const bool hasTime = d->days() != std::floor(d->days());
        // Passed as a date even when the column has another type, or the cell would show a bare
        // day number.
        style.format = formatId(excelNumberFormat(c.format, FieldType::Date, hasTime));
        return number(row, col, d->days(), style);
    }
    if (const bool* b = v.getIf<bool>()) {
        useRow(row, col);
        const uint16_t x = xf(style);
        m_cells.record(rBOOLERR, [&](ByteWriter& w) {
            w.u16(uint16_t(row));
            w.u16(uint16_t(col));
            w.u16(x);
            w.u8(*b ? 1 : 0);
            // Zero marks the byte before it as a truth value rather than an error code.
            w.u8(0);
        });
        return;
    }
    if (v.isNumber()) {
        style.format = formatId(excelNumberFormat(c.format, c.type, false));
        return number(row, col, v.toDouble(), style);
    }
    // What remains goes in as text, formatted here because a text cell gets no number format.
    text(row, col, formatValue(v, c.type, c.format), style);
}

void Workbook::cells() {
    const ReportDefinition& def = m_in.definition;
    const ReportContent& content = m_in.content;
    int row = 0;
    auto styleOf = [](TextStyle s) {
        CellStyle c;
        c.font = s == TextStyle::Title     ? FontTitle
                 : s == TextStyle::Heading ? FontBold
                                           : FontSubtitle;
        return c;
    };
    // The report's title stands in only when the definition gave no title lines.
    if (content.titleLines.isEmpty() && !m_in.title.isEmpty())
        text(row++, 0, m_in.title, styleOf(TextStyle::Title));
    for (const TitleText& t : content.titleLines)
        text(row++, 0, t.text, styleOf(t.style));
    // Leaves one empty row between the titles and the captions; without titles the captions take
    // row 0.
    if (row > 0) ++row;

    for (int c = 0; c < def.columns.size(); ++c) {
        CellStyle s;
        s.font = FontBold;
        s.align = alignOf(def.columns.at(c).effectiveAlign());
        s.border = Border::Bottom;
        // A caption wider than its column takes a second line rather than being cut off.
        s.wrap = true;
        text(row, c, def.columns.at(c).caption, s);
    }
    m_captionRow = row;
    ++row;

    for (const Band& b : content.bands) {
        switch (b.kind) {
        case Band::Kind::GroupHeader: {
            CellStyle s;
            s.font = FontBold;
            // The indent shares a 16-bit field with flags in globals() and has four bits there, so
            // deeper levels stay at 15.
            s.indent = uint8_t(std::min(b.level, 15));
            text(row++, 0, b.text, s);
            break;
        }
        case Band::Kind::Detail: {
            // The band holds only an index; each row must have a value for every column of the
            // definition.
            const QList<Value>& values = content.rows.at(b.row);
            for (int c = 0; c < def.columns.size(); ++c) {
                const ColumnDef& col = def.columns.at(c);
                CellStyle s;
                s.align = alignOf(col.align);
                s.wrap = col.wrap;
                if (col.box) s.border = Border::Box; // a cell to write in, as printed
                value(row, c, values.at(c), col, s);
            }
            ++row;
            break;
        }
        case Band::Kind::GroupFooter:
        case Band::Kind::Totals: {
            // A band that is not shown takes no row, so the rows after it move up.
            if (!b.shown) break;
            const bool total = b.kind == Band::Kind::Totals;
            bool labelled = false;
            for (int c = 0; c < def.columns.size(); ++c) {
                CellStyle s;
                s.font = FontBold;
                // The label goes into the first column without a sum and the other such columns
                // stay empty. With sums in columns 2 and 3 of four, counted from 0, the label
                // stands in 0 and column 1 is skipped.
                if (b.sums.at(c).isEmpty()) {
                    if (!labelled) {
                        s.indent = uint8_t(total ? 0 : std::min(b.level, 15));
                        text(row, c, b.text, s);
                        labelled = true;
                    }
                    continue;
                }
                // Sums use the alignment set on the column, as the details above them do, so that
                // the figures line up.
                s.align = alignOf(def.columns.at(c).align);
                s.border = total ? Border::DoubleTop : Border::Top;
                value(row, c, b.sums.at(c), def.columns.at(c), s);
            }
            ++row;
            break;
        }
        case Band::Kind::NoRecords:
            text(row++, 0, b.text, CellStyle{});
            break;
        }
    }
}

// Writes the shared strings as one SST record and as many CONTINUE records as they need. For every
// perBucket-th string it notes where the string starts, which the EXTSST record lists afterwards
// as an index for quick access.
void Workbook::writeSst(Biff& g, QList<std::pair<uint32_t, uint16_t>>& buckets,
                        uint16_t& perBucket) const {
    // At least 8 strings to a bucket, and more once that would take over 128 buckets: 3000 strings
    // give 24 to a bucket and 125 buckets.
    perBucket = uint16_t(std::max<qsizetype>(8, (m_strings.size() + 127) / 128));
    QByteArray& out = g.data;
    qsizetype recordStart = 0;
    // The size is not known yet, so zero holds its place until close() patches it. Each open()
    // needs its close() before the next one, because recordStart remembers a single record.
    auto open = [&](uint16_t type) {
        recordStart = out.size();
        ByteWriter w(out);
        w.u16(type);
        w.u16(0);
    };
    auto close = [&] {
        // The 4 is the record's own type and size, which its size does not count.
        ByteWriter(out).patch16(recordStart + 2, uint16_t(out.size() - recordStart - 4));
    };
    auto room = [&] { return MaxRecord - (out.size() - recordStart - 4); };

    open(rSST);
    ByteWriter w(out);
    w.u32(m_sstTotal);
    w.u32(uint32_t(m_strings.size()));
    for (qsizetype i = 0; i < m_strings.size(); ++i) {
        const QString& s = m_strings.at(i);
        const bool compressed = fitsLatin1(s);
        const qsizetype charSize = compressed ? 1 : 2;
        // The string's header and its first character stay together.
        if (room() < 3 + charSize) {
            close();
            open(rCONTINUE);
        }
        // Taken after a possible new record, so that it points at the string's real start. The
        // first number counts from the start of the stream, which holds because the globals come
        // first in it; the second counts from the record's header.
        if (i % perBucket == 0)
            buckets.append({uint32_t(out.size()), uint16_t(out.size() - recordStart)});
        w.u16(uint16_t(s.size()));
        w.u8(compressed ? 0x00 : 0x01);
        qsizetype at = 0;
        while (at < s.size()) {
            // Whole characters only: an odd byte left at the end stays unused rather than
            // splitting a wide one. A first string of 9000 narrow characters puts 8213 into the
            // SST record, after 8 bytes of counts and 3 of header, and 787 into the next.
            const qsizetype n = std::min(s.size() - at, room() / charSize);
            characters(w, s.mid(at, n), compressed);
            at += n;
            if (at < s.size()) {
                // A string split across records repeats its option byte.
                close();
                open(rCONTINUE);
                w.u8(compressed ? 0x00 : 0x01);
            }
        }
    }
    close();
}

// Must run after cells(), which fills the tables written here, and before the sheet is appended,
// since the sheet's position is the size of this part. The records refer to one another by
// position, so their order matters.
void Workbook::globals(Biff& g, uint32_t, qsizetype& boundSheetAt) {
    g.record(rBOF, [](ByteWriter& w) {
        w.u16(0x0600);
        // The one field that differs from the sheet's opening record: it says that the workbook's
        // globals follow.
        w.u16(0x0005);
        w.u16(0x0DBB);
        w.u16(0x07CC);
        w.u32(0);
        w.u32(0x00000006);
    });
    g.record(rINTERFACEHDR, [](ByteWriter& w) { w.u16(0x04B0); });
    g.record(rMMS, [](ByteWriter& w) { w.u16(0); });
    g.record(rINTERFACEEND, QByteArray());
    g.record(rWRITEACCESS, [](ByteWriter& w) {
        const QString who = QStringLiteral("Countwell");
        const qsizetype at = w.size();
        unicodeString(w, who, false);
        // The field has a fixed length. The name takes 12 bytes with its header, so 100 blanks
        // follow.
        while (w.size() - at < 112)
            w.u8(' ');
    });
    g.record(rCODEPAGE, [](ByteWriter& w) { w.u16(0x04B0); });
    g.record(rDSF, [](ByteWriter& w) { w.u16(0); });
    g.record(rTABID, [](ByteWriter& w) { w.u16(1); });
    g.record(rFNGROUPCOUNT, [](ByteWriter& w) { w.u16(14); });
    g.record(rWINDOWPROTECT, [](ByteWriter& w) { w.u16(0); });
    g.record(rPROTECT, [](ByteWriter& w) { w.u16(0); });
    g.record(rPASSWORD, [](ByteWriter& w) { w.u16(0); });
    g.record(rPROT4REV, [](ByteWriter& w) { w.u16(0); });
    g.record(rPROT4REVPASS, [](ByteWriter& w) { w.u16(0); });
    g.record(rWINDOW1, [](ByteWriter& w) {
        w.u16(0x0168);
        w.u16(0x001E);
        w.u16(0x3A5C);
        w.u16(0x23BE);
        w.u16(0x0038);
        w.u16(0);
        w.u16(0);
        w.u16(1);
        w.u16(0x0258);
    });
    g.record(rBACKUP, [](ByteWriter& w) { w.u16(0); });
    g.record(rHIDEOBJ, [](ByteWriter& w) { w.u16(0); });
    g.record(rDATEMODE, [](ByteWriter& w) { w.u16(0); }); // day numbers from 1900, as our dates
    g.record(rPRECISION, [](ByteWriter& w) { w.u16(1); });
    g.record(rREFRESHALL, [](ByteWriter& w) { w.u16(0); });
    g.record(rBOOKBOOL, [](ByteWriter& w) { w.u16(0); });

    auto font = [&](uint16_t height, bool bold) {
        g.record(rFONT, [&](ByteWriter& w) {
            w.u16(height);            // twips
            w.u16(bold ? 0x0001 : 0); // readers take bold from here as well as from the weight
            w.u16(0x7FFF);
            w.u16(bold ? 700 : 400);
            w.u16(0);
            w.u8(0);
            w.u8(0);
            w.u8(0);
            w.u8(0);
            unicodeString(w, QStringLiteral("Arial"), true);
        });
    };
    // Records are numbered by their order, with 4 left out, so the fifth record is font 5. The
    // order here must match the Font enum.
    for (int i = 0; i < 4; ++i)
        font(200, false); // 0-3
    font(200, true);      // 5
    font(280, true);      // 6
    font(220, false);     // 7

    // The map runs in the order of the format texts, not of their numbers; that is fine because
    // each record carries its number.
    for (auto it = m_formats.begin(); it != m_formats.end(); ++it)
        g.record(rFORMAT, [&](ByteWriter& w) {
            w.u16(it.value());
            unicodeString(w, it.key(), false);
        });

    // Fifteen style records and the default cell record, as every workbook has them.
    auto styleXf = [&](uint16_t fontIndex, bool first) {
        g.record(rXF, [&](ByteWriter& w) {
            w.u16(fontIndex);
            w.u16(0);
            w.u16(0xFFF5);
            w.u8(0x20);
            w.u8(0);
            w.u16(first ? 0x0000 : 0xF400);
            w.u32(0);
            w.u32(0);
            w.u16(0x20C0);
        });
    };
    styleXf(0, true);
    for (int i = 1; i <= 14; ++i)
        styleXf(i <= 2 ? 1 : i <= 4 ? 2 : 0, false);
    auto cellXf = [&](const CellStyle& s) {
        g.record(rXF, [&](ByteWriter& w) {
            w.u16(s.font);
            w.u16(s.format);
            w.u16(0x0001); // locked, parent style 0
            // Aligned to the top, so that every line of a tall row starts where it can
            // be seen.
            w.u8(uint8_t(s.align | (s.wrap ? 0x08 : 0)));
            w.u8(0);
            // Tells a reader which groups of settings this record gives itself instead of taking
            // them from its parent style. A setting without its flag could be ignored.
            uint16_t used = 0;
            if (s.format) used |= 0x0400;
            if (s.font) used |= 0x0800;
            used |= 0x1000; // the alignment, top instead of the style's bottom
            if (s.border != Border::None) used |= 0x2000;
            // The indent fills the low four bits and the flags start at 0x0400, so the two do not
            // overlap.
            w.u16(uint16_t(s.indent | used));
            uint32_t lines = 0, colors = 0;
            if (s.border == Border::Top || s.border == Border::DoubleTop) {
                // Each side has four bits for its line, with the top at bit 8 and the bottom at
                // bit 12; 1 is a thin line and 6 a double one. The colors of these two sides go
                // into the second number, at bits 0 and 7.
                lines |= uint32_t(s.border == Border::Top ? 1 : 6) << 8;
                colors |= 8; // black
            } else if (s.border == Border::Bottom) {
                lines |= 1u << 12;
                colors |= 8u << 7;
            } else if (s.border == Border::Box) {
                // A thin line on all four sides. The left and right colors sit in this number, at
                // bits 16 and 23, and the top and bottom ones in the next.
                lines |= 1u | 1u << 4 | 1u << 8 | 1u << 12 | 8u << 16 | 8u << 23;
                colors |= 8u | 8u << 7;
            }
            w.u32(lines);
            w.u32(colors);
            w.u16(0x20C0);
        });
    };
    // This is record 15, the default cell. It has to stand before the collected styles, which xf()
    // numbers from 16.
    cellXf(CellStyle{});
    for (const CellStyle& s : m_xfs)
        cellXf(s);

    g.record(rSTYLE, [](ByteWriter& w) {
        w.u16(0x8000); // built in, on the first style record
        w.u8(0);       // Normal
        w.u8(0xFF);
    });
    g.record(rUSESELFS, [](ByteWriter& w) { w.u16(1); });
    // Skips the record's type and size to reach its first field, which build() patches with the
    // sheet's position.
    boundSheetAt = g.data.size() + 4;
    g.record(rBOUNDSHEET, [](ByteWriter& w) {
        w.u32(0); // the sheet's position, filled in below
        w.u8(0);
        w.u8(0);
        unicodeString(w, QStringLiteral("Report"), true);
    });
    g.record(rCOUNTRY, [](ByteWriter& w) {
        w.u16(1);
        w.u16(1);
    });
    if (m_captionRow >= 0) {
        // The caption row repeats on every printed page: the sheet's built-in name
        // Print_Titles, which refers to it through the workbook's own sheet list.
        g.record(rSUPBOOK, [](ByteWriter& w) {
            w.u16(1);      // sheets
            w.u16(0x0401); // this workbook
        });
        g.record(rEXTERNSHEET, [](ByteWriter& w) {
            w.u16(1);
            w.u16(0); // the SUPBOOK above
            w.u16(0); // first and last sheet
            w.u16(0);
        });
        g.record(rNAME, [&](ByteWriter& w) {
            w.u16(0x0020); // built in
            w.u8(0);
            w.u8(1);   // name length
            // One byte for the kind of reference and five 16-bit numbers after it; it must change
            // if the formula below does.
            w.u16(11); // formula length
            w.u16(0);
            w.u16(1); // local to sheet 1
            w.zeros(4);
            w.u8(0);
            w.u8(0x07); // Print_Titles
            w.u8(0x3B); // a 3-D area: whole rows
            w.u16(0);
            // First and last row are the same, and the columns run from 0 to 255, so the area is
            // exactly the caption row.
            w.u16(uint16_t(m_captionRow));
            w.u16(uint16_t(m_captionRow));
            w.u16(0);
            w.u16(0x00FF);
        });
    }
    QList<std::pair<uint32_t, uint16_t>> buckets;
    uint16_t perBucket = 8;
    // Fills both variables, which the index record below needs; the positions in it hold only
    // while nothing before the strings changes in size.
    writeSst(g, buckets, perBucket);
    g.record(rEXTSST, [&](ByteWriter& w) {
        w.u16(perBucket);
        for (const auto& [position, offset] : buckets) {
            w.u32(position);
            w.u16(offset);
            w.u16(0);
        }
    });
    g.record(rEOF, QByteArray());
}

// Reads what cells() gathered, the used area, the rows and the cell stream, so it cannot run
// before it. It adds no formats, styles or strings, which would come too late for the globals.
Biff Workbook::sheet() {
    const ReportDefinition& def = m_in.definition;
    Biff s;
    s.record(rBOF, [](ByteWriter& w) {
        w.u16(0x0600);
        w.u16(0x0010);
        w.u16(0x0DBB);
        w.u16(0x07CC);
        w.u32(0);
        w.u32(0x00000006);
    });
    s.record(rCALCMODE, [](ByteWriter& w) { w.u16(1); });
    s.record(rCALCCOUNT, [](ByteWriter& w) { w.u16(100); });
    s.record(rREFMODE, [](ByteWriter& w) { w.u16(1); });
    s.record(rITERATION, [](ByteWriter& w) { w.u16(0); });
    s.record(rDELTA, [](ByteWriter& w) { w.f64(0.001); });
    s.record(rSAVERECALC, [](ByteWriter& w) { w.u16(1); });
    s.record(rPRINTHEADERS, [](ByteWriter& w) { w.u16(0); });
    s.record(rPRINTGRIDLINES, [](ByteWriter& w) { w.u16(0); });
    s.record(rGRIDSET, [](ByteWriter& w) { w.u16(1); });
    s.record(rGUTS, [](ByteWriter& w) { w.zeros(8); });
    // 255 twips, the height rowHeight gives one normal line, which lets rowBlocks mark only the
    // rows that differ from it.
    s.record(rDEFAULTROWHEIGHT, [](ByteWriter& w) {
        w.u16(0);
        w.u16(0x00FF);
    });
    s.record(rWSBOOL, [](ByteWriter& w) { w.u16(0x05C1); }); // with fit to pages
    s.record(rHEADER, [&](ByteWriter& w) {
        // Cut before the "&" signs are doubled.
        QString title = m_in.title.left(200); // a header holds 255 characters with its codes
        // "&" starts a code in a header, so a title such as "R&D" has to be written "R&&D" to
        // print as itself.
        unicodeString(w, QStringLiteral("&L") + title.replace(u'&', QStringLiteral("&&")), false);
    });
    s.record(rFOOTER,
             [](ByteWriter& w) { unicodeString(w, QStringLiteral("&RPage &P of &N"), false); });
    s.record(rHCENTER, [](ByteWriter& w) { w.u16(0); });
    s.record(rVCENTER, [](ByteWriter& w) { w.u16(0); });
    // The records take inches: 12.7 mm becomes 0.5.
    const QMarginsF m = def.marginsMm / 25.4;
    s.record(rLEFTMARGIN, [&](ByteWriter& w) { w.f64(m.left()); });
    s.record(rRIGHTMARGIN, [&](ByteWriter& w) { w.f64(m.right()); });
    // The extra 0.3 inch, here and at the bottom, equals the header and footer distance in the
    // SETUP record and keeps the table away from their lines.
    s.record(rTOPMARGIN, [&](ByteWriter& w) { w.f64(m.top() + 0.3); });
    s.record(rBOTTOMMARGIN, [&](ByteWriter& w) { w.f64(m.bottom() + 0.3); });
    s.record(rSETUP, [&](ByteWriter& w) {
        const QPageSize::PageSizeId id = def.pageSize.id();
        // Excel's paper numbers. A size not named here is written as 9, which is A4.
        w.u16(id == QPageSize::Letter  ? 1
              : id == QPageSize::Legal ? 5
              : id == QPageSize::A3    ? 8
              : id == QPageSize::A5    ? 11
                                       : 9);
        w.u16(100);
        w.u16(1);
        // Page counts take effect through the fit-to-pages flag in the WSBOOL record above;
        // without it the scale of 100 percent would apply.
        w.u16(1); // one page wide
        w.u16(0); // as many pages tall as it takes
        w.u16(def.orientation == QPageLayout::Portrait ? 0x0002 : 0x0000);
        w.u16(600);
        w.u16(600);
        w.f64(0.3);
        w.f64(0.3);
        w.u16(1);
    });
    s.record(rDEFCOLWIDTH, [](ByteWriter& w) { w.u16(8); });
    for (int c = 0; c < def.columns.size(); ++c) {
        const double chars = columnChars(c);
        s.record(rCOLINFO, [&](ByteWriter& w) {
            w.u16(uint16_t(c));
            w.u16(uint16_t(c));
            // In 256ths of a character: 25.5 characters are stored as 6528.
            w.u16(uint16_t(chars * 256));
            // The default cell record, after the style records 0 to 14.
            w.u16(15);
            w.u16(0);
            w.u16(0);
        });
    }
    // The used area, with each end one past the last row or column used.
    s.record(rDIMENSIONS, [&](ByteWriter& w) {
        w.u32(0);
        w.u32(uint32_t(m_lastRow + 1));
        w.u16(0);
        w.u16(uint16_t(m_lastCol + 1));
        w.u16(0);
    });
    rowBlocks(s);
    s.record(rWINDOW2, [](ByteWriter& w) {
        w.u16(0x06B6);
        w.u16(0);
        w.u16(0);
        w.u32(64);
        w.u16(0);
        w.u16(0);
        w.u32(0);
    });
    s.record(rEOF, QByteArray());
    return s;
}

// Rows in blocks of 32, as the format lays them out: the blocks' row records with their
// heights, then the blocks' cells.
void Workbook::rowBlocks(Biff& s) const {
    // Where the cells of the first used row at or after this one begin, or the end of the stream
    // when none is left. Looking ahead this way makes empty rows at a block's edge harmless.
    auto startOf = [&](int from) {
        for (int r = from; r < m_rows.size(); ++r)
            if (m_rows.at(r).cellsAt >= 0) return m_rows.at(r).cellsAt;
        return m_cells.data.size();
    };
    for (int block = 0; block < m_rows.size(); block += 32) {
        const int end = std::min<int>(block + 32, int(m_rows.size()));
        for (int r = block; r < end; ++r) {
            const RowInfo& info = m_rows.at(r);
            // The row's number is in its record, so a gap needs no entry.
            if (info.cellsAt < 0) continue;
            const bool tall = info.height != rowHeight(FontNormal, 1);
            s.record(rROW, [&](ByteWriter& w) {
                w.u16(uint16_t(r));
                w.u16(uint16_t(info.firstCol));
                w.u16(uint16_t(info.lastCol + 1));
                w.u16(info.height);
                w.u16(0);
                w.u16(0);
                w.u16(tall ? 0x0140 : 0x0100); // a height of its own, not the default
                w.u16(0x000F);
            });
        }
        // The cells lie in row order, so a block is one stretch: the first runs from the start of
        // row 0 to the start of row 32. For a block without cells both ends are equal and nothing
        // is copied.
        const qsizetype from = startOf(block), to = startOf(end);
        s.data.append(m_cells.data.constData() + from, to - from);
    }
}

// The order of these steps is fixed: each one uses positions or numbers the step before it has
// settled.
QByteArray Workbook::build() {
    cells(); // first, so that formats, styles and strings are known
    Biff g;
    qsizetype boundSheetAt = 0;
    globals(g, 0, boundSheetAt);
    // The sheet follows the globals directly, so their final size is its position. This has to be
    // patched before the two parts are joined.
    ByteWriter(g.data).patch32(boundSheetAt, uint32_t(g.data.size()));
    const Biff s = sheet();
    QByteArray stream = g.data + s.data;

    CompoundFileWriter file;
    file.addStream(QStringLiteral("Workbook"), stream);
    // The title, author and comments for the file's properties go into a stream of their own
    // beside the workbook.
    file.addStream(QStringLiteral("\x05SummaryInformation"),
                   summaryInformationStream(m_in.title, m_in.author, m_in.comments,
                                            QStringLiteral("Countwell report engine")));
    return file.write();
}

// The workbook object lasts for this one call, so the input it refers to need not live any longer.
QByteArray writeXls(const ExportInput& in) {
    return Workbook(in).build();
}

} // namespace platform::report
