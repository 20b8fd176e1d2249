#pragma once

#include "platform/reportengine/PageModel.h"
#include "platform/reportengine/ReportContent.h"
#include "platform/reportengine/ReportFonts.h"

#include <QList>
#include <optional>

namespace platform::report {

// The page header's and footer's texts: left, center, right, with every placeholder
// but the page number and count already filled in; and the header's barcode text.
struct PageBandTexts {
    QString header[3];
    QString footer[3];
    QString headerBarcode;
};

// Lays bands out on pages, one band at a time, so that the first pages are ready
// while rows are still being read. Column captions and the open groups' headers
// ("continued") repeat at the top of every page; a group header never ends a page.
class Paginator {
public:
    Paginator(const ReportDefinition& def, const ReportFonts& fonts, const ReportContent& content,
              PageBandTexts texts);

    void add(const Band& band);
    void finish(); // closes the last page

    // Pages laid out so far; the one being filled is not among them until it is full.
    const QList<Page>& pages() const { return m_done; }
    // Hands over the pages laid out so far and forgets them; pageCount() still counts them.
    QList<Page> takePages();
    int pageCount() const { return m_taken + int(m_done.size()); }
    const QList<GroupNode>& groups() const { return m_groups; }

private:
    void newPage();
    void ensureRoom(double height);
    bool bodyEmpty() const { return m_y <= m_bodyStart + 0.01; }
    void text(const QRectF& r, const QString& s, TextStyle style, Qt::Alignment align,
              bool pageFields = false);
    void line(double x1, double y1, double x2, double y2, double width, QColor color = Qt::black);
    void placeCaptions();
    void placeGroupHeader(int level, const QString& text);
    void placeDetail(const Band& band);
    void placeSums(const Band& band, TextStyle style, bool doubleRule);
    double cellLeft(int column) const { return m_x.at(column); }
    double cellWidth(int column) const { return m_x.at(column + 1) - m_x.at(column); }

    const ReportDefinition& m_def;
    const ReportFonts& m_fonts;
    const ReportContent& m_content;
    PageBandTexts m_texts;

    QRectF m_paint;    // the printable area
    QList<double> m_x; // column edges, columns.size() + 1 of them
    double m_bodyTop = 0, m_bodyBottom = 0, m_bodyStart = 0, m_y = 0;
    std::optional<Page> m_page;
    QList<Page> m_done;
    int m_taken = 0;
    QList<GroupNode> m_groups;
    QStringList m_openHeaders; // per open group level, its header's text
};

} // namespace platform::report
