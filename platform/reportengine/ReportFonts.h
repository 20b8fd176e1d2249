#pragma once

#include "platform/reportengine/ReportDefinition.h"

#include <QFont>
#include <QImage>
#include <QStringList>
#include <memory>

class QFontMetricsF;

namespace platform::report {

// The report's fonts per text style, and their measures in points as a printer sees
// them (measured on a 1200 dpi reference, so that layout does not depend on a screen).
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

private:
    const QFontMetricsF& metrics(TextStyle style) const;
    QString m_family;
    double m_base;
    QImage m_reference;
    mutable std::unique_ptr<QFontMetricsF> m_metrics[9];
};

} // namespace platform::report
