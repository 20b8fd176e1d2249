/*
 * Gives each text style its font and measures text with it in points. Metrics and text layouts are
 * made against a one-pixel image set to the reference resolution, so lengths come out in reference
 * pixels and are scaled to points on return; widths passed in go the other way. The font for a
 * style comes from one switch, and measuring, wrapping and shaping all start from it, so they
 * agree.
 */
#include "platform/reportengine/ReportFonts.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace platform::report {

namespace {

constexpr double ToPoints = ReportFonts::PointsPerReferencePixel;

} // namespace

ReportFonts::ReportFonts(const QString& family, double baseSize)
    : m_family(family), m_base(baseSize), m_reference(1, 1, QImage::Format_RGB32) {
    // Dots per metre are whole numbers: 1200 / 0.0254 gives 47244.
    const int dpm = qRound(ReportFonts::ReferenceDpi / 0.0254);
    m_reference.setDotsPerMeterX(dpm);
    m_reference.setDotsPerMeterY(dpm);
}

ReportFonts::~ReportFonts() = default;

QFont ReportFonts::font(TextStyle style) const {
    QFont f(m_family);
    f.setStyleHint(QFont::SansSerif);
    // Hinting would fit glyphs to a pixel grid and make widths depend on the resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Styles not resized below keep the base size; with a base of 10, Title gets 19 points and
    // Page 9.
    double size = m_base;
    bool bold = false;
    switch (style) {
    case TextStyle::Title:
        size = m_base * 1.9;
        bold = true;
        break;
    case TextStyle::Subtitle:
        size = m_base * 1.15;
        break;
    case TextStyle::Heading:
        size = m_base * 1.15;
        bold = true;
        break;
    case TextStyle::Caption:
        bold = true;
        break;
    case TextStyle::Detail:
        break;
    case TextStyle::Group:
        size = m_base * 1.05;
        bold = true;
        break;
    case TextStyle::Subtotal:
        bold = true;
        break;
    case TextStyle::Total:
        size = m_base * 1.05;
        bold = true;
        break;
    case TextStyle::Page:
        size = m_base * 0.9;
        break;
    }
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}

const QFontMetricsF& ReportFonts::metrics(TextStyle style) const {
    // Metrics are made on first use and kept. The array has nine slots, one per case in font(), so
    // a further style needs a larger array.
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

QString ReportFonts::elided(TextStyle style, const QString& text, double width) const {
    return metrics(style).elidedText(text, Qt::ElideRight, width / ToPoints);
}

ReportFonts::ShapedLine ReportFonts::shape(TextStyle style, const QString& line) const {
    QTextLayout layout(line, font(style), &m_reference);
    layout.beginLayout();
    QTextLine l = layout.createLine();
    // The line is wide enough that the text is not wrapped, since only this one line is created.
    if (l.isValid()) l.setLineWidth(1e6);
    layout.endLayout();
    ShapedLine out;
    out.text = line;
    out.width = l.isValid() ? l.naturalTextWidth() * ToPoints : 0;
    out.runs = layout.glyphRuns();
    return out;
}

double ReportFonts::width(TextStyle style, const QString& text) const {
    return metrics(style).horizontalAdvance(text) * ToPoints;
}

QStringList ReportFonts::wrap(TextStyle style, const QString& text, double width) const {
    QStringList lines;
    // A width of 60 points is 1000 reference pixels.
    const double limit = width / ToPoints;
    for (const QString& paragraph : text.split(u'\n')) {
        // An empty paragraph measures 0 and is kept, so blank lines survive.
        if (metrics(style).horizontalAdvance(paragraph) <= limit) {
            lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, font(style), &m_reference);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(limit);
            // Trimming drops the space left at the break.
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace platform::report
