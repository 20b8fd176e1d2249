#include "platform/reportengine/PdfWriter.h"

#include "platform/reportengine/Barcode.h"
#include "platform/reportengine/FontFaces.h"
#include "platform/reportengine/GlyphOutline.h"
#include "platform/reportengine/PagePainter.h"
#include "platform/reportengine/PagePrinting.h"
#include "platform/reportengine/PdfFont.h"
#include "platform/reportengine/PdfObjects.h"
#include "platform/reportengine/RenderJob.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

namespace platform::report {

namespace {

// The characters of each cluster of a run, by the cluster's first index: from it to the
// next cluster's start in the text (or the run's end).
QHash<int, QString> clusterTexts(const QString& text, const ShapedRun& run) {
    std::vector<int> starts;
    starts.reserve(run.glyphs.size());
    for (const ShapedGlyph& g : run.glyphs)
        starts.push_back(g.cluster);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    QHash<int, QString> out;
    out.reserve(qsizetype(starts.size()));
    for (size_t i = 0; i < starts.size(); ++i) {
        const int end = i + 1 < starts.size() ? starts[i + 1] : run.end;
        out.insert(starts[i], text.mid(starts[i], end - starts[i]));
    }
    return out;
}

} // namespace

// A line as content, from its left end on the baseline: `text` follows the first
// position ("x y Td") inside a text object; `outlines` are drawn in the line's own space.
struct EncodedLine {
    double x = 0;
    double y = 0;
    QByteArray text;
    QByteArray outlines;
};

struct PdfDocument::Writer {
    Writer(const ReportFonts& f, const QPageLayout& layout, QString t, Sink sink)
        : fonts(f), shapes(f), title(std::move(t)), objects(std::move(sink)) {
        sheet = sheetLayout(layout).fullRect(QPageLayout::Point).size();
        catalog = objects.reserve();
        pages = objects.reserve();
        info = objects.reserve();
        resources = objects.reserve();
    }

    PdfFont& fontFor(const FontFace& face);
    EncodedLine encode(const ShapedLine& line);
    void textItem(QByteArray& out, const PageItem& item, const QString& text);
    QByteArray content(const Page& page, int pageNumber, const QString& totalPages);

    const ReportFonts& fonts;
    ShapedTexts shapes;
    QString title;
    PdfObjects objects;
    QSizeF sheet;
    int catalog = 0, pages = 0, info = 0, resources = 0;
    QByteArray kids;
    int pageCount = 0;
    std::vector<std::unique_ptr<PdfFont>> embedded;
    QHash<const FontFace*, PdfFont*> byFace;
    QHash<QString, EncodedLine> encoded[9]; // per text style
};

PdfFont& PdfDocument::Writer::fontFor(const FontFace& face) {
    if (PdfFont* known = byFace.value(&face)) return *known;
    embedded.push_back(std::make_unique<PdfFont>(face, int(embedded.size()) + 1));
    byFace.insert(&face, embedded.back().get());
    return *embedded.back();
}

namespace {

// What each glyph of a cluster stands for, in the order they are written: one character
// each, the last glyph the rest. Where shaping made more glyphs than characters, the
// narrowest stand for none and are drawn as outlines (readers show a glyph mapped to
// nothing as a replacement character, and a gap as a space). So the glyphs give back the
// cluster's characters in order, however shaping ordered them.
QStringList clusterShares(const QString& text, const std::vector<ShapedGlyph>& glyphs, size_t from,
                          size_t to) {
    QStringList characters;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        characters << text.mid(at, length);
        at += length;
    }
    const size_t count = to - from;
    std::vector<bool> silent(count, false);
    for (size_t extra = count > size_t(characters.size()) ? count - characters.size() : 0;
         extra > 0; --extra) {
        size_t narrowest = count;
        for (size_t g = count; g-- > 0;)
            if (!silent[g] &&
                (narrowest == count || glyphs[from + g].advance < glyphs[from + narrowest].advance))
                narrowest = g;
        silent[narrowest] = true;
    }
    QStringList shares;
    qsizetype next = 0;
    size_t lastSpoken = count;
    for (size_t g = 0; g < count; ++g) {
        shares << (silent[g] || next >= characters.size() ? QString() : characters.at(next++));
        if (!silent[g]) lastSpoken = g;
    }
    if (lastSpoken < count)
        for (; next < characters.size(); ++next)
            shares[qsizetype(lastSpoken)] += characters.at(next);
    return shares;
}

} // namespace

// The runs in the order of the characters (right-to-left glyphs from the right), so that
// readers that follow the content stream read the text as written; each glyph at its
// place, shifted where shaping moved it off its advance. A run whose clusters are not one
// glyph each also carries its characters as ActualText.
EncodedLine PdfDocument::Writer::encode(const ShapedLine& line) {
    EncodedLine out;
    std::vector<const ShapedRun*> logical;
    for (const ShapedRun& run : line.runs)
        logical.push_back(&run);
    std::sort(logical.begin(), logical.end(),
              [](const ShapedRun* a, const ShapedRun* b) { return a->start < b->start; });
    bool first = true;
    double lineX = 0, lineY = 0; // where the last segment began
    for (const ShapedRun* run : logical) {
        if (!run->face || run->glyphs.empty()) continue;
        PdfFont& font = fontFor(*run->face);
        std::vector<ShapedGlyph> glyphs = run->glyphs;
        if (run->rightToLeft) std::reverse(glyphs.begin(), glyphs.end());
        const QHash<int, QString> clusters = clusterTexts(line.text, *run);
        bool exact = run->rightToLeft || clusters.size() == qsizetype(glyphs.size());
        std::vector<unsigned> codes(glyphs.size());
        std::vector<bool> drawn(glyphs.size(), true); // as text; else as an outline
        for (size_t i = 0; i < glyphs.size();) {
            size_t end = i + 1;
            while (end < glyphs.size() && glyphs[end].cluster == glyphs[i].cluster)
                ++end;
            if (end == i + 1) { // the usual case: a glyph for its characters
                codes[i] = font.code(glyphs[i].id, clusters.value(glyphs[i].cluster), &exact);
                i = end;
                continue;
            }
            const QStringList shares =
                clusterShares(clusters.value(glyphs[i].cluster), glyphs, i, end);
            for (size_t g = i; g < end; ++g) {
                const QString& share = shares.at(qsizetype(g - i));
                drawn[g] = !share.isEmpty() || glyphs[g].id == 0;
                if (drawn[g]) codes[g] = font.code(glyphs[g].id, share, &exact);
            }
            i = end;
        }
        QByteArray& t = out.text;
        // Right-to-left text stays without: readers that order by position reverse it.
        const bool actual = !exact && !run->rightToLeft;
        if (actual)
            t += "/Span << /ActualText " +
                 pdfText(line.text.mid(run->start, run->end - run->start)) + " >> BDC ";
        t += "/F" + QByteArray::number(font.number()) + ' ';
        pdfNumber(t, run->size);
        t += "Tf ";
        const double toText = 1000.0 / run->size;
        bool open = false;
        double at = 0;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            const ShapedGlyph& g = glyphs[i];
            if (!drawn[i]) {
                const double scale = run->size / run->face->unitsPerEm;
                out.outlines += "q ";
                for (double v : {scale, 0.0, 0.0, scale, g.x, g.y})
                    pdfNumber(out.outlines, v);
                out.outlines += "cm " + glyphOutline(*run->face, g.id) + "Q ";
                continue;
            }
            if (!open || std::abs(g.y - lineY) > 0.001) {
                if (open) t += ">] TJ ";
                if (first) {
                    out.x = g.x;
                    out.y = g.y;
                    first = false;
                } else {
                    pdfNumber(t, g.x - lineX);
                    pdfNumber(t, g.y - lineY);
                    t += "Td ";
                }
                lineX = g.x;
                lineY = g.y;
                t += "[<";
                open = true;
            } else if (const double shift = (g.x - at) * toText; std::abs(shift) >= 0.5) {
                t += "> ";
                pdfNumber(t, -shift);
                t += '<';
            }
            pdfHex4(t, codes[i]);
            at = g.x + font.width(g.id) / toText;
        }
        if (open) t += ">] TJ ";
        if (actual) t += "EMC ";
    }
    return out;
}

// Lines are encoded once per text: a report repeats its codes, names, dates and captions.
void PdfDocument::Writer::textItem(QByteArray& out, const PageItem& item, const QString& text) {
    const double ascent = fonts.ascent(item.style);
    QHash<QString, EncodedLine>& known = encoded[int(item.style)];
    placeLines(fonts, shapes, item, text, 0.5, [&](const ShapedLine& line, QPointF topLeft) {
        auto it = known.constFind(line.text);
        if (it == known.cend()) {
            if (known.size() > 20000) known.clear(); // a long report's rows
            it = known.insert(line.text, encode(line));
        }
        const double left = topLeft.x(), baseline = sheet.height() - (topLeft.y() + ascent);
        if (!it->text.isEmpty()) {
            out += "BT ";
            pdfNumber(out, left + it->x);
            pdfNumber(out, baseline + it->y);
            out += "Td " + it->text + "ET\n";
        }
        if (!it->outlines.isEmpty()) {
            out += "q 1 0 0 1 ";
            pdfNumber(out, left);
            pdfNumber(out, baseline);
            out += "cm " + it->outlines + "Q\n";
        }
    });
}

QByteArray PdfDocument::Writer::content(const Page& page, int pageNumber,
                                        const QString& totalPages) {
    QByteArray out = "2 J\n"; // square line ends, as Qt's pens draw them
    out.reserve(64 * 1024);
    const double height = sheet.height();
    bool black = false; // the fill colour for text is set
    auto color = [&](const QColor& c, const char* op) {
        pdfNumber(out, c.redF());
        pdfNumber(out, c.greenF());
        pdfNumber(out, c.blueF());
        out += op;
    };
    auto rect = [&](const QRectF& r) {
        pdfNumber(out, r.left());
        pdfNumber(out, height - r.bottom());
        pdfNumber(out, r.width());
        pdfNumber(out, r.height());
    };
    auto textColor = [&] {
        if (black) return;
        out += "0 g\n";
        black = true;
    };
    for (const PageItem& item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Fill:
            color(item.color, "rg ");
            rect(item.rect);
            out += "re f\n";
            black = false;
            break;
        case PageItem::Kind::Line:
            color(item.color, "RG ");
            pdfNumber(out, item.lineWidth);
            out += "w ";
            pdfNumber(out, item.rect.left());
            pdfNumber(out, height - item.rect.top());
            out += "m ";
            pdfNumber(out, item.rect.right());
            pdfNumber(out, height - item.rect.bottom());
            out += "l S\n";
            break;
        case PageItem::Kind::Box:
            color(item.color, "RG ");
            pdfNumber(out, item.lineWidth);
            out += "w ";
            rect(item.rect);
            out += "re S\n";
            break;
        case PageItem::Kind::Barcode: {
            // The bars above, the encoded text on the last line of the box, as painted.
            const double textHeight = fonts.lineHeight(TextStyle::Detail);
            const QRectF& box = item.rect;
            textColor();
            const QRectF bars(box.left(), box.top(), box.width(),
                              std::max(1.0, box.height() - textHeight - 1));
            for (const QRectF& bar : barcodeBars(bars, item.text)) {
                rect(bar);
                out += "re f\n";
            }
            PageItem digits;
            digits.rect = QRectF(box.left(), box.bottom() - textHeight, box.width(), textHeight);
            digits.align = Qt::AlignHCenter | Qt::AlignVCenter;
            textItem(out, digits, item.text);
            break;
        }
        case PageItem::Kind::Text:
            textColor();
            textItem(out, item, pageItemText(item, pageNumber, totalPages));
            break;
        }
    }
    return out;
}

PdfDocument::PdfDocument(const ReportFonts& fonts, const QPageLayout& layout, const QString& title,
                         Sink sink)
    : d(std::make_unique<Writer>(fonts, layout, title, std::move(sink))) {}

PdfDocument::~PdfDocument() = default;

void PdfDocument::addPage(const Page& page, int pageNumber, const QString& totalPages) {
    const QByteArray content = d->content(page, pageNumber, totalPages);
    const int pageObject = d->objects.reserve(), stream = d->objects.reserve();
    d->objects.stream(stream, QByteArray(), content);
    QByteArray box;
    pdfNumber(box, d->sheet.width());
    pdfNumber(box, d->sheet.height());
    d->objects.object(pageObject, "<< /Type /Page /Parent " + QByteArray::number(d->pages) +
                                      " 0 R /Resources " + QByteArray::number(d->resources) +
                                      " 0 R /MediaBox [0 0 " + box + "] /Contents " +
                                      QByteArray::number(stream) + " 0 R >>");
    d->kids += QByteArray::number(pageObject) + " 0 R ";
    ++d->pageCount;
}

void PdfDocument::finish() {
    QByteArray fonts;
    for (const auto& font : d->embedded)
        fonts += "/F" + QByteArray::number(font->number()) + ' ' +
                 QByteArray::number(font->write(d->objects)) + " 0 R ";
    d->objects.object(d->resources, "<< /Font << " + fonts + ">> >>");
    d->objects.object(d->pages, "<< /Type /Pages /Kids [" + d->kids + "] /Count " +
                                    QByteArray::number(d->pageCount) + " >>");
    d->objects.object(d->catalog,
                      "<< /Type /Catalog /Pages " + QByteArray::number(d->pages) + " 0 R >>");
    d->objects.object(
        d->info,
        "<< /Title " + pdfText(d->title) + " /Creator " +
            pdfText(QStringLiteral("Countwell report engine")) + " /CreationDate (D:" +
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
            "Z) >>");
    d->objects.finish(d->catalog, d->info);
}

QByteArray writePdf(const RenderJob& job, const QString& title, int first, int last) {
    if (last < 0 || last >= job.pageCount()) last = job.pageCount() - 1;
    first = std::max(first, 0);
    QByteArray bytes;
    PdfDocument pdf(job.fonts(), job.pageLayout(), title,
                    [&](const QByteArray& chunk) { bytes += chunk; });
    const QString total = job.totalPagesText();
    for (int i = first; i <= last; ++i)
        pdf.addPage(job.page(i), i + 1, total);
    pdf.finish();
    return bytes;
}

} // namespace platform::report
