/*
 * Supplies fonts, vertical metrics and text fitting for the styles of a report, based on one
 * family and one base size. look gives each style its scale and weight, from which pointSize, font
 * and faces follow. Heights come from Qt's metrics on a fixed-resolution image, widths from
 * shaping the text. elided and wrap measure many candidate pieces through width, which caches its
 * results by style and text.
 */
#include "platform/reportengine/ReportFonts.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include "platform/reportengine/FontFaces.h"

namespace platform::report {

namespace {

// Qt's metrics come in pixels of the reference image; this factor turns them into points.
constexpr double ToPoints = ReportFonts::PointsPerReferencePixel;

} // namespace

ReportFonts::ReportFonts(const QString& family, double baseSize)
    : m_family(family), m_base(baseSize), m_reference(1, 1, QImage::Format_RGB32) {
    // An inch is 0.0254 m, so 96 dots per inch, for example, would be 3780 per metre. The image
    // only lends its resolution to the metrics, which keeps them independent of the screen.
    const int dpm = qRound(ReportFonts::ReferenceDpi / 0.0254);
    m_reference.setDotsPerMeterX(dpm);
    m_reference.setDotsPerMeterY(dpm);
}

ReportFonts::~ReportFonts() = default;

namespace {

struct StyleLook {
    double scale = 1;
    bool bold = false;
};

// Scale is relative to the base size: with a base of 10, a title has 19 points and page text 9.
// Detail falls through to the defaults, plain and unscaled.
StyleLook look(TextStyle style) {
    switch (style) {
    case TextStyle::Title:
        return {1.9, true};
    case TextStyle::Subtitle:
        return {1.15, false};
    case TextStyle::Heading:
        return {1.15, true};
    case TextStyle::Caption:
    case TextStyle::Subtotal:
        return {1, true};
    case TextStyle::Group:
    case TextStyle::Total:
        return {1.05, true};
    case TextStyle::Page:
        return {0.9, false};
    case TextStyle::Detail:
        break;
    }
    return {};
}

} // namespace

double ReportFonts::pointSize(TextStyle style) const {
    return m_base * look(style).scale;
}

QFont ReportFonts::font(TextStyle style) const {
    QFont f(m_family);
    f.setStyleHint(QFont::SansSerif);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setPointSizeF(pointSize(style));
    f.setBold(look(style).bold);
    return f;
}

const FontFallback& ReportFonts::faces(TextStyle style) const {
    return fontFallback(m_family, look(style).bold);
}

// Built on first use and kept per style, so even this const call may write to the cache.
const QFontMetricsF& ReportFonts::metrics(TextStyle style) const {
    auto& m = m_metrics[int(style)];
    if (!m) m = std::make_unique<QFontMetricsF>(font(style), &m_reference);
    return *m;
}

double ReportFonts::lineHeight(TextStyle style) const {
    return metrics(style).lineSpacing() * ToPoints;
}

double ReportFonts::ascent(TextStyle style) const {
    return metrics(style).ascent() * ToPoints;
}

double ReportFonts::descent(TextStyle style) const {
    return metrics(style).descent() * ToPoints;
}

// A cut falls between graphemes, never inside a letter and its marks.
QString ReportFonts::elided(TextStyle style, const QString& text, double width) const {
    if (this->width(style, text) <= width) return text;
    const QString ellipsis = QStringLiteral("\u2026");
    QList<qsizetype> cuts;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = graphemes.toNextBoundary(); at > 0 && at < text.size();
         at = graphemes.toNextBoundary())
        cuts.append(at);
    // Binary search for the longest cut that fits. With four cuts, mid 2 fits and sets low to 3,
    // mid 3 fails and sets high to 3, so cuts.at(2) is used. If none fits, the ellipsis stands
    // alone, whatever its width.
    qsizetype low = 0, high = cuts.size(); // cuts[0, low) fit
    while (low < high) {
        const qsizetype mid = (low + high) / 2;
        if (this->width(style, text.left(cuts.at(mid)).trimmed() + ellipsis) <= width)
            low = mid + 1;
        else
            high = mid;
    }
    return low == 0 ? ellipsis : text.left(cuts.at(low - 1)).trimmed() + ellipsis;
}

ReportFonts::ShapedLine ReportFonts::shape(TextStyle style, const QString& line) const {
    return shapeText(faces(style), pointSize(style), line);
}

double ReportFonts::width(TextStyle style, const QString& text) const {
    QHash<QString, double>& known = m_widths[int(style)];
    if (const auto it = known.constFind(text); it != known.cend()) return *it;
    // Emptied as a whole before the insert, which bounds the memory used.
    if (known.size() > 50000) known.clear(); // a long report's texts are mostly seen once
    const double w = shape(style, text).width;
    known.insert(text, w);
    return w;
}

// Greedy breaking at the places Unicode allows a line to break (after spaces, between
// ideographs, inside Thai words where a dictionary finds them); a piece still too wide
// is broken between graphemes.
QStringList ReportFonts::wrap(TextStyle style, const QString& text, double width) const {
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        // A paragraph that fits is kept untouched, with its outer spaces; broken lines are
        // trimmed.
        if (this->width(style, paragraph) <= width) {
            lines << paragraph;
            continue;
        }
        QList<qsizetype> breaks;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, paragraph);
        for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
            breaks.append(at);
        qsizetype start = 0;
        while (start < paragraph.size()) {
            qsizetype end = -1;
            // Takes the last break that still fits. "one two three" breaks at 4, 8 and 13; if only
            // "one two" fits, end becomes 8 and the next line starts there. Trimming keeps a
            // trailing space from counting.
            for (qsizetype b : breaks) {
                if (b <= start) continue;
                if (this->width(style, paragraph.mid(start, b - start).trimmed()) > width) break;
                end = b;
            }
            if (end < 0) { // no break fits: as many graphemes as fit, at least one
                QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, paragraph);
                graphemes.setPosition(start);
                // Taken without measuring, so start always advances and the loop ends even at a
                // tiny width.
                end = graphemes.toNextBoundary();
                for (qsizetype at = graphemes.toNextBoundary(); at > 0;
                     at = graphemes.toNextBoundary()) {
                    if (this->width(style, paragraph.mid(start, at - start)) > width) break;
                    end = at;
                }
            }
            const QString line = paragraph.mid(start, end - start).trimmed();
            // A piece of spaces alone adds no line, unless it would be the very first.
            if (!line.isEmpty() || lines.isEmpty()) lines << line;
            start = end;
        }
    }
    return lines;
}

} // namespace platform::report
