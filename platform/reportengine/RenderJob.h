#pragma once

#include "platform/reportengine/LogOn.h"
#include "platform/reportengine/PageModel.h"
#include "platform/reportengine/Paginator.h"
#include "platform/reportengine/ReportContent.h"
#include "platform/reportengine/ReportFonts.h"
#include "platform/value/Error.h"

#include <QObject>
#include <QPageLayout>
#include <QPointF>
#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace platform::report {

// One rendering of a report: reads its rows, builds the bands and lays out the pages,
// a slice of rows at a time, so that the first page can be shown while the rest is
// still being read. Everything it needs (values, logons, locations) is fixed when it
// is made; a report whose tables or parameters change makes a new one.
class RenderJob : public QObject {
    Q_OBJECT
public:
    struct TableSetup {
        QString alias;
        QString location;
        std::optional<LogOnInfo> logOn;
    };
    struct Setup {
        std::shared_ptr<const ReportDefinition> definition;
        std::vector<TableSetup> tables;
        std::vector<std::pair<QString, Value>> parameters; // name, value (empty: none)
        std::shared_ptr<ConnectionPool> connections;
        QString title;
    };

    explicit RenderJob(Setup setup);
    ~RenderJob() override;

    // Reads up to `rows` more rows and lays them out; finishes when they run out.
    // Throws platform::Error on failure, and again on every later call.
    void step(int rows);
    void runToEnd();
    // Continues in slices from the event loop until done; failures arrive as failed().
    void runInBackground(int rowsPerSlice = 400);

    bool isStarted() const { return m_started; }
    bool isFinished() const { return m_finished; }
    bool hasFailed() const { return m_error.has_value(); }
    QString errorText() const { return m_error ? m_error->description() : QString(); }

    // Pages laid out so far (all of them once finished).
    int pageCount() const;
    const Page& page(int index) const;
    const QList<GroupNode>& groups() const;
    // The page count as the footer shows it: "12", or "12+" while still counting.
    QString totalPagesText() const;
    int rowsRead() const { return m_rowsRead; }

    const ReportDefinition& definition() const { return *m_setup.definition; }
    const ReportContent& content() const { return m_content; }
    const ReportFonts& fonts() const { return m_fonts; }
    const PageBandTexts& pageTexts() const { return m_pageTexts; }
    QPageLayout pageLayout() const { return m_setup.definition->pageLayout(); }
    QString printDateText() const { return m_printDate; }

    // Paints page `index` (0-based) with its corner at `origin`, `scale` pixels a point.
    void paintPage(QPainter& p, int index, QPointF origin, double scale) const;

    // Streaming, for an export of any length in little memory: set before the first step,
    // every page goes to `sink` (with its 0-based index) as soon as it is laid out and is
    // then forgotten, as are the rows and bands behind it. page() and the exports of the
    // content do not work on such a job; pageCount() does.
    using PageSink = std::function<void(const Page& page, int index)>;
    void setPageSink(PageSink sink) { m_sink = std::move(sink); }

signals:
    void progressed(); // more pages or groups are ready
    void finished();
    void failed(const QString& description);

private:
    void start();
    void readRows(int rows);
    void finish();
    void slice();
    void layOutBands();
    QString resolve(const TextTemplate::Segment& s) const;

    struct Reader;
    Setup m_setup;
    ReportFonts m_fonts;
    ReportContent m_content;
    PageBandTexts m_pageTexts;
    QString m_printDate;
    std::unique_ptr<ContentBuilder> m_builder;
    std::unique_ptr<Paginator> m_paginator;
    std::unique_ptr<Reader> m_reader;
    qsizetype m_bandsLaidOut = 0;
    int m_rowsRead = 0;
    bool m_started = false;
    bool m_finished = false;
    bool m_scheduled = false;
    int m_sliceRows = 400;
    std::optional<Error> m_error;
    PageSink m_sink;
};

} // namespace platform::report
