#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>

namespace platform::report {

class RenderJob;
class ReportFonts;
struct Page;

// A PDF document written as its pages come, for every report: each page's content goes
// to the sink at once, the fonts (subset to the glyphs the pages show) at the end. Text is
// drawn as the layout shaped it, each glyph mapped back to the characters it shows; where
// a map cannot tell them (right-to-left text, glyphs that stand for several characters or
// for different ones in different places, characters no installed font has) the text is
// given beside the glyphs as it was written.
class PdfDocument {
public:
    using Sink = std::function<void(const QByteArray&)>;
    PdfDocument(const ReportFonts& fonts, const QPageLayout& layout, const QString& title,
                Sink sink);
    ~PdfDocument();

    // `pageNumber` is 1-based; `totalPages` the text that stands for the page count.
    void addPage(const Page& page, int pageNumber, const QString& totalPages);
    // The fonts, the page tree and the cross-reference table.
    void finish();

private:
    struct Writer;
    std::unique_ptr<Writer> d;
};

// The finished rendering (pages `first` to `last`, 0-based, -1: to the end) as a PDF
// document, a page a sheet.
QByteArray writePdf(const RenderJob& job, const QString& title, int first = 0, int last = -1);

} // namespace platform::report
