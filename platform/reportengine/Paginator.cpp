/*
 * Turns a stream of bands into pages of items placed in points. m_y runs down the page: add()
 * picks the band's layout, ensureRoom() opens a page when there is none or the band does not fit,
 * and each place method appends items at m_y and moves it on. newPage() stores the page being
 * filled and starts the next with its header, footer, captions and open group headers. finish()
 * must follow the last band, or the page being filled never reaches the finished ones, which
 * takePages() hands over.
 */
#include "platform/reportengine/Paginator.h"

#include "platform/reportengine/ValueText.h"

#include <algorithm>
#include <utility>

namespace platform::report {

namespace {

// Blank space, in points, between a cell's edges and what is drawn in it.
constexpr double PadX = 2.5;
constexpr double PadY = 1.6;
constexpr double PointsPerMm = 72.0 / 25.4;
const QColor Rule(90, 90, 90);
const QColor GroupFill(232, 236, 240);
// The page header's barcode: wide enough that a sheet number's bars stay readable.
constexpr double HeaderBarcodeWidthMm = 80;
constexpr double HeaderBarcodeHeightMm = 11;

Qt::Alignment qtAlign(Align a) {
    switch (a) {
    case Align::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Align::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

// Column widths are shares of their sum, not points. Widths 10, 20 and 10 on a printable width of
// 500 give edges at 0, 125, 375 and 500 from its left.
Paginator::Paginator(const ReportDefinition& def, const ReportFonts& fonts,
                     const ReportContent& content, PageBandTexts texts)
    : m_def(def), m_fonts(fonts), m_content(content), m_texts(std::move(texts)) {
    m_paint = def.pageLayout().paintRect(QPageLayout::Point);
    double total = 0;
    for (const ColumnDef& c : def.columns)
        total += c.width;
    double x = m_paint.left();
    m_x << x;
    for (const ColumnDef& c : def.columns) {
        x += m_paint.width() * c.width / total;
        m_x << x;
    }
    const bool header = !def.pageHeader.isEmpty();
    const bool footer = !def.pageFooter.isEmpty();
    // The 7 points beyond the text line hold the rule and the space around it; newPage() draws
    // that rule 2 points below the header text or 3 above the footer text.
    const double band = fonts.lineHeight(TextStyle::Page) + 7;
    const double bars =
        def.pageHeader.barcode.isEmpty() ? 0 : HeaderBarcodeHeightMm * PointsPerMm + 4;
    m_bodyTop = m_paint.top() + (header ? band + bars : 0);
    m_bodyBottom = m_paint.bottom() - (footer ? band : 0);
}

void Paginator::text(const QRectF& r, const QString& s, TextStyle style, Qt::Alignment align,
                     bool pageFields) {
    // An empty text leaves no item behind, so callers pass empty captions, cells and header parts
    // without a check. Otherwise a page must be open, as the item goes to m_page.
    if (s.isEmpty()) return;
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.rect = r;
    item.text = s;
    item.style = style;
    item.align = align;
    item.pageFields = pageFields;
    m_page->items.append(item);
}

void Paginator::line(double x1, double y1, double x2, double y2, double width, QColor color) {
    PageItem item;
    item.kind = PageItem::Kind::Line;
    item.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    item.lineWidth = width;
    item.color = color;
    m_page->items.append(item);
}

void Paginator::newPage() {
    if (m_page) m_done.append(*m_page);
    m_page.emplace();
    // Title lines go on the first page alone. m_taken counts too, because takePages() empties
    // m_done and a later page would otherwise look like the first.
    const bool first = m_done.isEmpty() && m_taken == 0;
    const double ph = m_fonts.lineHeight(TextStyle::Page);
    const Qt::Alignment aligns[3] = {Qt::AlignLeft | Qt::AlignVCenter,
                                     Qt::AlignHCenter | Qt::AlignVCenter,
                                     Qt::AlignRight | Qt::AlignVCenter};
    if (!m_def.pageHeader.isEmpty()) {
        const QRectF r(m_paint.left(), m_paint.top(), m_paint.width(), ph);
        for (int i = 0; i < 3; ++i)
            text(r, m_texts.header[i], TextStyle::Page, aligns[i], true);
        double ruleY = r.bottom() + 2;
        if (!m_def.pageHeader.barcode.isEmpty()) {
            const double w = std::min(HeaderBarcodeWidthMm * PointsPerMm, m_paint.width() / 2);
            const double h = HeaderBarcodeHeightMm * PointsPerMm;
            if (!m_texts.headerBarcode.isEmpty()) {
                PageItem bars;
                bars.kind = PageItem::Kind::Barcode;
                bars.rect = QRectF(m_paint.right() - w, r.bottom() + 2, w, h);
                bars.text = m_texts.headerBarcode;
                m_page->items.append(bars);
            }
            // The rule moves down even when the barcode has no text, because the constructor set
            // m_bodyTop by the definition, which asks for a barcode, and not by the text.
            ruleY += h + 4;
        }
        line(m_paint.left(), ruleY, m_paint.right(), ruleY, 0.4, Rule);
    }
    if (!m_def.pageFooter.isEmpty()) {
        const QRectF r(m_paint.left(), m_paint.bottom() - ph, m_paint.width(), ph);
        line(m_paint.left(), r.top() - 3, m_paint.right(), r.top() - 3, 0.4, Rule);
        for (int i = 0; i < 3; ++i)
            text(r, m_texts.footer[i], TextStyle::Page, aligns[i], true);
    }
    m_y = m_bodyTop;
    if (first) {
        for (const TitleText& t : m_content.titleLines) {
            const double h = m_fonts.lineHeight(t.style) + 2;
            text(QRectF(m_paint.left(), m_y, m_paint.width(), h), t.text, t.style,
                 qtAlign(t.align));
            m_y += h;
        }
        if (!m_content.titleLines.isEmpty()) m_y += 8;
    }
    placeCaptions();
    m_bodyStart = m_y;
    // placeGroupHeader() writes what it draws into m_openHeaders, so the list is copied and
    // emptied first. Each plain text is then put back, or a group spanning three pages would read
    // "(continued) (continued)" on the last.
    const QStringList open = m_openHeaders;
    m_openHeaders.clear();
    for (int l = 0; l < open.size(); ++l) {
        placeGroupHeader(l, open.at(l) + QStringLiteral(" (continued)"));
        m_openHeaders[l] = open.at(l);
    }
    // The repeated headers count as the top of the page, not as content, so bodyEmpty() holds
    // until a band is placed. Without this, a band too tall for any page would leave a page of
    // headers alone before it.
    m_bodyStart = m_y;
}

void Paginator::placeCaptions() {
    const double h = m_fonts.lineHeight(TextStyle::Caption) + 2 * PadY;
    for (int c = 0; c < m_def.columns.size(); ++c) {
        const ColumnDef& col = m_def.columns.at(c);
        text(QRectF(cellLeft(c) + PadX, m_y, cellWidth(c) - 2 * PadX, h), col.caption,
             TextStyle::Caption, qtAlign(col.effectiveAlign()));
    }
    m_y += h;
    line(m_paint.left(), m_y, m_paint.right(), m_y, 0.8);
    m_y += 2;
}

// The height must be known before the call and m_y read after it, since a new page resets m_y. The
// 0.01 forgives rounding in a band that fits exactly.
void Paginator::ensureRoom(double height) {
    if (!m_page) {
        newPage();
        return;
    }
    // A band taller than a whole page is placed anyway, cut at the page's end.
    if (m_y + height > m_bodyBottom + 0.01 && !bodyEmpty()) newPage();
}

void Paginator::placeGroupHeader(int level, const QString& s) {
    const double h = m_fonts.lineHeight(TextStyle::Group) + 2 * PadY;
    const double indent = 8.0 * level;
    // The fill is appended before the text because items are painted in order and it would
    // otherwise cover the text.
    if (level == 0) {
        PageItem fill;
        fill.kind = PageItem::Kind::Fill;
        fill.rect = QRectF(m_paint.left(), m_y, m_paint.width(), h);
        fill.color = GroupFill;
        m_page->items.append(fill);
    }
    text(QRectF(m_paint.left() + PadX + indent, m_y, m_paint.width() - 2 * PadX - indent, h), s,
         TextStyle::Group, Qt::AlignLeft | Qt::AlignVCenter);
    m_y += h;
    // A header closes the deeper groups of the one before it: with A, B and C open, a new header D
    // at level 1 leaves A and D.
    while (m_openHeaders.size() <= level)
        m_openHeaders.append(QString());
    m_openHeaders[level] = s;
    m_openHeaders.resize(level + 1);
}

// The row is formatted and wrapped before anything is placed, because its tallest cell decides the
// height and the height decides the page.
void Paginator::placeDetail(const Band& band) {
    const QList<Value>& row = m_content.rows.at(band.row);
    const double lh = m_fonts.lineHeight(TextStyle::Detail);
    QStringList texts;
    int lines = 1;
    for (int c = 0; c < m_def.columns.size(); ++c) {
        const ColumnDef& col = m_def.columns.at(c);
        QString t = formatValue(row.at(c), col.type, col.format);
        if (col.wrap && !t.isEmpty()) {
            const QStringList wrapped = m_fonts.wrap(TextStyle::Detail, t, cellWidth(c) - 2 * PadX);
            lines = std::max(lines, int(wrapped.size()));
            t = wrapped.join(u'\n');
        } else {
            // Painting splits text at line breaks, so a column that does not wrap has them turned
            // into blanks to stay on one line.
            t.replace(u'\n', u' ');
        }
        texts << t;
    }
    // Three lines of 12 points need 36 + 3.2 = 39.2 points. A barcode column raises this to its
    // own height plus padding, whether or not this row has a value in it.
    double h = lines * lh + 2 * PadY;
    for (const ColumnDef& col : m_def.columns)
        if (col.barcode != BarcodeKind::None)
            h = std::max(h, col.barcodeHeightMm * PointsPerMm + 2 * PadY);
    ensureRoom(h);
    for (int c = 0; c < m_def.columns.size(); ++c) {
        const ColumnDef& col = m_def.columns.at(c);
        const QRectF cell(cellLeft(c) + PadX, m_y + PadY, cellWidth(c) - 2 * PadX, h - 2 * PadY);
        if (col.box) {
            PageItem box;
            box.kind = PageItem::Kind::Box;
            // Half a point less at top and bottom, on top of the padding, keeps the boxes of
            // neighbouring rows from touching.
            box.rect = cell.adjusted(0, 0.5, 0, -0.5);
            m_page->items.append(box);
        }
        if (col.barcode != BarcodeKind::None && !texts.at(c).trimmed().isEmpty()) {
            PageItem item;
            item.kind = PageItem::Kind::Barcode;
            item.rect = cell;
            item.text = texts.at(c).trimmed();
            m_page->items.append(item);
            continue;
        }
        Qt::Alignment a = qtAlign(col.effectiveAlign());
        // When one cell wraps, the others in the row move to the top too, so that their text is
        // level with its first line.
        if (lines > 1) a = (a & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
        text(cell, texts.at(c), TextStyle::Detail, a);
    }
    m_y += h;
}

void Paginator::placeSums(const Band& band, TextStyle style, bool doubleRule) {
    const double h = m_fonts.lineHeight(style) + 2 * PadY;
    // The first column with a sum; it decides where the band's label can go, and stays -1 when
    // there are no sums.
    int first = -1;
    for (int c = 0; c < band.sums.size(); ++c) {
        if (band.sums.at(c).isEmpty()) continue;
        if (first < 0) first = c;
        const double x1 = cellLeft(c) + PadX, x2 = cellLeft(c) + cellWidth(c) - PadX;
        line(x1, m_y + 0.5, x2, m_y + 0.5, 0.6);
        if (doubleRule) line(x1, m_y + 2, x2, m_y + 2, 0.6);
        const ColumnDef& col = m_def.columns.at(c);
        text(QRectF(x1, m_y + 2, x2 - x1, h), formatValue(band.sums.at(c), col.type, col.format),
             style, qtAlign(col.effectiveAlign()));
    }
    const double indent = style == TextStyle::Total ? 0 : 8.0 * band.level;
    // The label ends where the first sum's column begins, or at the right edge without sums. When
    // the first column itself has a sum, nothing is free to its left and the label goes on a line
    // of its own below, which is why the band then takes a second line height.
    const double right =
        first > 0 ? cellLeft(first) : (first == 0 ? m_paint.left() : m_paint.right());
    const double left = m_paint.left() + PadX + indent;
    if (right - left > PadX)
        text(QRectF(left, m_y + 2, right - left - PadX, h), band.text, style,
             Qt::AlignLeft | Qt::AlignVCenter);
    else if (first == 0)
        text(QRectF(left, m_y + 2 + h, m_paint.width() - PadX - indent, h), band.text, style,
             Qt::AlignLeft | Qt::AlignVCenter);
    m_y += h + (first == 0 ? h : 0) + 4;
}

void Paginator::add(const Band& band) {
    const double detail = m_fonts.lineHeight(TextStyle::Detail) + 2 * PadY;
    switch (band.kind) {
    case Band::Kind::GroupHeader: {
        const double h = m_fonts.lineHeight(TextStyle::Group) + 2 * PadY;
        const double gap = band.level == 0 ? 4 : 1;
        // One detail line is asked for along with the header, so that a row of one line directly
        // after it still fits on the same page.
        ensureRoom(gap + h + detail);
        if (!bodyEmpty()) m_y += gap;
        // The page being filled is not counted yet, so pageCount() is its 0-based index. This
        // holds only after ensureRoom(), which may have started a new page.
        m_groups.append(GroupNode{band.level, band.text, pageCount()});
        placeGroupHeader(band.level, band.text);
        break;
    }
    case Band::Kind::Detail:
        placeDetail(band);
        break;
    case Band::Kind::GroupFooter:
        if (band.shown) {
            ensureRoom(m_fonts.lineHeight(TextStyle::Subtotal) + 2 * PadY + 6);
            placeSums(band, TextStyle::Subtotal, false);
        }
        // The group closes even when its footer is not shown. It closes after the sums are placed,
        // so a footer pushed to a new page still gets its group's header above it.
        m_openHeaders.resize(std::min<qsizetype>(m_openHeaders.size(), band.level));
        break;
    case Band::Kind::Totals:
        ensureRoom(m_fonts.lineHeight(TextStyle::Total) + 2 * PadY + 12);
        m_y += 6;
        placeSums(band, TextStyle::Total, true);
        break;
    case Band::Kind::NoRecords:
        // The message takes two detail heights: half of one above it, one for itself and half of
        // one below.
        ensureRoom(detail * 2);
        m_y += detail / 2;
        text(QRectF(m_paint.left() + PadX, m_y, m_paint.width() - 2 * PadX, detail), band.text,
             TextStyle::Detail, Qt::AlignHCenter | Qt::AlignVCenter);
        m_y += detail * 1.5;
        break;
    }
}

QList<Page> Paginator::takePages() {
    // Counted before the list is emptied, so pageCount() and the page numbers of later groups go
    // on without a jump.
    m_taken += int(m_done.size());
    return std::exchange(m_done, {});
}

void Paginator::finish() {
    // A report that never got a band still yields one page, with its titles and captions.
    if (!m_page) newPage();
    m_done.append(*m_page);
    m_page.reset();
}

} // namespace platform::report
