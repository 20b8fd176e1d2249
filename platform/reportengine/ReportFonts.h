#pragma once

#include "platform/reportengine/ReportDefinition.h"
#include "platform/reportengine/ShapedText.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QStringList>
#include <memory>

class QFontMetricsF;

namespace platform::report {

class FontFallback;

// The report's fonts per text style, and their measures in points as a printer sees
// them: heights from Qt's metrics on a 1200 dpi reference, so that layout does not depend
// on a screen; widths, breaks and cuts from the text as shaped for print and PDF, with a
// fallback face for every script the family lacks.
class ReportFonts {
public:
    ReportFonts(const QString& family, double baseSize);
    ~ReportFonts();

    QFont font(TextStyle style) const;
    double lineHeight(TextStyle style) const;
    double ascent(TextStyle style) const;
    double width(TextStyle style, const QString& text) const;
    // The text broken into lines no wider than `width` at word boundaries (a word too
    // long for a line is broken inside).
    QStringList wrap(TextStyle style, const QString& text, double width) const;
    // The text cut to `width` with an ellipsis, when it is wider.
    QString elided(TextStyle style, const QString& text, double width) const;
    double descent(TextStyle style) const;

    static constexpr double ReferenceDpi = 1200.0;
    static constexpr double PointsPerReferencePixel = 72.0 / ReferenceDpi;

    // One line of text shaped as the layout measured it.
    using ShapedLine = platform::report::ShapedLine;
    ShapedLine shape(TextStyle style, const QString& line) const;

private:
    const QFontMetricsF& metrics(TextStyle style) const;
    const FontFallback& faces(TextStyle style) const;
    double pointSize(TextStyle style) const;
    QString m_family;
    double m_base;
    QImage m_reference;
    mutable std::unique_ptr<QFontMetricsF> m_metrics[9];
    mutable QHash<QString, double> m_widths[9];
};

} // namespace platform::report
