/*
 * Turns a report's definition, tables and parameter values into laid-out pages, a slice of rows at
 * a time. The first step() runs start(), which checks values and logons, runs the statement and
 * makes the builder and the paginator. Each step then feeds rows to the builder, and the bands it
 * leaves in m_content go on to the paginator. When the rows run out, finish() completes both and
 * frees the reader. Whole runs and background slices both go through step(), which keeps a failure
 * and throws it again. With a page sink set, pages, rows and bands are dropped once handed on.
 */
#include "platform/reportengine/RenderJob.h"

#include "platform/db/Connection.h"
#include "platform/reportengine/DatabaseTable.h"
#include "platform/reportengine/PagePainter.h"
#include "platform/reportengine/ReportErrors.h"
#include "platform/reportengine/SourceStatement.h"
#include "platform/reportengine/ValueText.h"
#include "platform/value/Conversions.h"

#include <QHash>
#include <QTimer>

namespace platform::report {

// What is needed only while rows are being read: made in start() and dropped by finish() or by a
// failing step. Fields are looked up by name once, then read by index.
struct RenderJob::Reader {
    std::shared_ptr<db::Connection> connection;
    db::RecordSet rows;
    QList<int> columns; // record set field per report column
    QList<int> groups;  // record set field per group
    QString password;   // to keep out of error texts
};

namespace {

// The database client's failure, without the password, as the report's own.
Error dataError(const Error& e, const QString& password) {
    QString text = e.description();
    // An empty password must be skipped: QString::replace with an empty search text would put the
    // asterisks between all the characters.
    if (!password.isEmpty()) text.replace(password, QStringLiteral("********"));
    return reportError(errors::DataError,
                       QStringLiteral("The report's data cannot be read: ") + text);
}

} // namespace

// Members are initialised in the order the class declares them, so m_setup must stay declared
// ahead of m_fonts, which reads the font from it.
RenderJob::RenderJob(Setup setup)
    : m_setup(std::move(setup)),
      m_fonts(m_setup.definition->fontFamily, m_setup.definition->fontSize) {
    // Columns left out by a parameter are gone for the pages and the files alike.
    m_setup.definition = std::make_shared<const ReportDefinition>(
        m_setup.definition->withoutOmittedColumns(m_setup.parameters));
    // Taken once, when the job is made, so that the pages agree on the date however long the
    // reading lasts.
    m_printDate = platform::format(Value(DateTime::now()), m_setup.definition->printDateFormat);
}

RenderJob::~RenderJob() = default;

QString RenderJob::resolve(const TextTemplate::Segment& s) const {
    switch (s.kind) {
    case TextTemplate::Kind::Title:
        return m_setup.title;
    case TextTemplate::Kind::PrintDate:
        return m_printDate;
    // Page number and page count are not known when the texts are expanded, so mark characters go
    // in; paintPage() gives the painter the numbers.
    case TextTemplate::Kind::PageNumber:
        return QString(QChar(PageNumberMark));
    case TextTemplate::Kind::TotalPages:
        return QString(QChar(TotalPagesMark));
    case TextTemplate::Kind::Parameter:
        for (const auto& [name, value] : m_setup.parameters) {
            if (name.compare(s.text, Qt::CaseInsensitive) != 0) continue;
            for (const ParameterDef& p : m_setup.definition->parameters)
                if (p.name == name) return formatValue(value, p.type, p.format);
        }
        return QString();
    default:
        return QString();
    }
}

void RenderJob::start() {
    const ReportDefinition& def = *m_setup.definition;
    m_started = true;

    QStringList aliases, names;
    for (const TableSetup& t : m_setup.tables)
        aliases << t.alias;
    for (const auto& [name, value] : m_setup.parameters) {
        names << name;
        // The check covers all the report's parameters, used by the statement or not, and comes
        // before a connection is asked for.
        if (value.isEmpty())
            throw reportError(
                errors::MissingParameterValue,
                QStringLiteral("Missing parameter value: the parameter field {?%1} has no "
                               "current value and no default.")
                    .arg(name));
    }
    const SourceStatement source = SourceStatement::parse(def.source, aliases, names);

    // The statement runs on one connection: the logon of the tables it reads.
    QStringList used = source.aliasesUsed();
    // A statement that uses no table still needs a logon and takes the first table's, so the setup
    // must hold at least one table.
    if (used.isEmpty()) used << m_setup.tables.front().alias;
    const TableSetup* first = nullptr;
    for (const QString& alias : used) {
        const TableSetup* t = nullptr;
        for (const TableSetup& candidate : m_setup.tables)
            if (candidate.alias == alias) t = &candidate;
        if (!t->logOn)
            throw reportError(
                errors::NoLogOn,
                QStringLiteral("The table '%1' (%2) has no logon; SetLogOnInfo gives it one.")
                    .arg(t->alias, t->location));
        // The first table used sets the logon to connect with, and the others used must equal it.
        // Tables the statement does not read are not checked.
        if (!first)
            first = t;
        else if (!(*t->logOn == *first->logOn))
            throw reportError(
                errors::NoLogOn,
                QStringLiteral("The tables '%1' and '%2' are read together but log on to "
                               "different servers or databases.")
                    .arg(first->alias, t->alias));
    }
    // Each table as the dialect's {Database.table}, so that the location's database
    // part decides how the engine qualifies it.
    QHash<QString, QString> tableRefs;
    for (const QString& alias : used) {
        for (const TableSetup& t : m_setup.tables) {
            if (t.alias != alias) continue;
            QString database, table;
            DatabaseTable::resolveLocation(t.alias, t.location, t.logOn->database, database, table);
            tableRefs.insert(alias, u'{' + database + u'.' + table + u'}');
        }
    }
    const QString statement =
        source.statement([&](const QString& alias) { return tableRefs.value(alias); });
    // Values go in the order the statement asks for them, not the report's: an order of B, A, B
    // gives three values, B's twice.
    db::Parameters params;
    for (const QString& name : source.parameterOrder())
        for (const auto& [n, value] : m_setup.parameters)
            if (n == name) params << value;

    m_reader = std::make_unique<Reader>();
    m_reader->password = first->logOn->password;
    m_reader->connection = m_setup.connections->connect(*first->logOn);
    try {
        // A streamed job reads its rows once, keeping none of those it has laid out.
        m_reader->rows = m_sink ? m_reader->connection->queryForward(statement, params)
                                : m_reader->connection->query(statement, params);
    } catch (const Error& e) {
        throw dataError(e, m_reader->password);
    }
    const QStringList fields = m_reader->rows.fieldNames();
    // Finds a field's index by name, so that a field the statement does not give fails here,
    // before a row is laid out.
    auto fieldOf = [&](const QString& name, const QString& what) {
        const int i = m_reader->rows.fieldIndex(name);
        if (i < 0)
            throw reportError(
                errors::DataError,
                QStringLiteral("The report's %1 shows the field '%2', which its statement "
                               "does not give (it gives: %3).")
                    .arg(what, name, fields.join(QStringLiteral(", "))));
        return i;
    };
    for (const ColumnDef& c : def.columns)
        m_reader->columns << fieldOf(c.field, QStringLiteral("column"));
    for (const GroupDef& g : def.groups)
        m_reader->groups << fieldOf(g.field, QStringLiteral("group"));

    // The builder keeps this resolver beyond start(), so it may capture the job but no local
    // variable.
    auto resolver = [this](const TextTemplate::Segment& s) { return resolve(s); };
    for (const TitleLine& l : def.titleBlock) {
        if (!l.whenNotEmpty.isEmpty()) {
            // The condition is tested on the parameter's formatted text, so a value that prints as
            // spaces only also drops the line.
            TextTemplate::Segment s{TextTemplate::Kind::Parameter, l.whenNotEmpty};
            if (resolve(s).trimmed().isEmpty()) continue;
        }
        m_content.titleLines.append({l.text.expand(resolver), l.style, l.align});
    }
    const PageBandDef* bands[2] = {&def.pageHeader, &def.pageFooter};
    QString* texts[2] = {m_pageTexts.header, m_pageTexts.footer};
    for (int b = 0; b < 2; ++b) {
        texts[b][0] = bands[b]->left.expand(resolver);
        texts[b][1] = bands[b]->center.expand(resolver);
        texts[b][2] = bands[b]->right.expand(resolver);
    }
    m_pageTexts.headerBarcode = def.pageHeader.barcode.expand(resolver).trimmed();
    // The builder holds references to the definition and to m_content, so neither may be replaced
    // while it lives.
    m_builder = std::make_unique<ContentBuilder>(def, resolver, m_content);
    m_paginator = std::make_unique<Paginator>(def, m_fonts, m_content, m_pageTexts);
}

void RenderJob::readRows(int rows) {
    db::RecordSet& rs = m_reader->rows;
    QList<Value> values(m_reader->columns.size());
    QList<Value> groups(m_reader->groups.size());
    try {
        for (int n = 0; n < rows && !rs.eof(); ++n) {
            for (int c = 0; c < values.size(); ++c)
                values[c] = rs.field(m_reader->columns.at(c));
            for (int g = 0; g < groups.size(); ++g)
                groups[g] = rs.field(m_reader->groups.at(g));
            m_builder->addRow(values, groups);
            ++m_rowsRead;
            rs.moveNext();
        }
        // The end is noticed in the slice that reads the last row: 400 rows read 400 at a time
        // finish in one step. finish() frees the reader, so `rs` must not be touched after this.
        if (rs.eof()) finish();
    } catch (const Error& e) {
        throw dataError(e, m_reader->password);
    }
    layOutBands();
}

void RenderJob::layOutBands() {
    const QList<Band>& bands = m_content.bands;
    for (; m_bandsLaidOut < bands.size(); ++m_bandsLaidOut)
        m_paginator->add(bands.at(m_bandsLaidOut));
    if (!m_sink) return;
    // pageCount() includes pages already taken, pages() only those still held: with 7 counted and
    // 2 held, the sink gets indexes 5 and 6. It must be worked out before takePages() empties the
    // list.
    int index = m_paginator->pageCount() - int(m_paginator->pages().size());
    for (const Page& page : m_paginator->takePages())
        m_sink(page, index++);
    // The paginator is done with the bands laid out and their rows.
    m_content.rows.clear();
    m_content.bands.clear();
    // The cleared list fills from 0 again; the old count would make the next bands be skipped.
    m_bandsLaidOut = 0;
}

void RenderJob::finish() {
    // The order matters: the builder's last bands must be laid out before the paginator finishes,
    // and only then can the sink be given the pages still held.
    m_builder->finish();
    layOutBands();
    m_paginator->finish();
    if (m_sink) layOutBands();
    m_finished = true;
    m_reader.reset(); // frees the statement; the connection stays with the report
}

void RenderJob::step(int rows) {
    if (m_error) throw *m_error;
    if (m_finished) return;
    const qsizetype pagesBefore = pageCount();
    const qsizetype groupsBefore = groups().size();
    try {
        if (!m_started) start();
        // At least one row is read, since a slice size of 0 would otherwise reschedule itself
        // endlessly while rows remain.
        readRows(std::max(rows, 1));
    } catch (const Error& e) {
        // The error is stored before the signal goes out, so that a slot connected to failed()
        // already finds hasFailed() and errorText() set.
        m_error = e;
        m_reader.reset();
        emit failed(e.description());
        throw;
    }
    if (pageCount() != pagesBefore || groups().size() != groupsBefore) emit progressed();
    if (m_finished) emit finished();
}

void RenderJob::runToEnd() {
    while (!m_finished)
        step(5000);
}

void RenderJob::runInBackground(int rowsPerSlice) {
    // The new size is stored even when a slice is already waiting, which then uses it.
    m_sliceRows = rowsPerSlice;
    if (m_finished || m_error || m_scheduled) return;
    m_scheduled = true;
    // A zero timer lets the event loop handle other events between slices; with the job as its
    // context, the call is dropped if the job is destroyed first.
    QTimer::singleShot(0, this, &RenderJob::slice);
}

void RenderJob::slice() {
    // Cleared first, or the call at the end could not schedule the next slice.
    m_scheduled = false;
    if (m_finished || m_error) return;
    try {
        step(m_sliceRows);
    } catch (const Error&) {
        return; // reported through failed()
    }
    runInBackground(m_sliceRows);
}

int RenderJob::pageCount() const {
    return m_paginator ? m_paginator->pageCount() : 0;
}

const Page& RenderJob::page(int index) const {
    return m_paginator->pages().at(index);
}

const QList<GroupNode>& RenderJob::groups() const {
    // Before the first step there is no paginator, so a lasting empty list is needed to return a
    // reference to.
    static const QList<GroupNode> none;
    return m_paginator ? m_paginator->groups() : none;
}

QString RenderJob::totalPagesText() const {
    return QString::number(pageCount()) + (m_finished ? QString() : QStringLiteral("+"));
}

void RenderJob::paintPage(QPainter& p, int index, QPointF origin, double scale) const {
    PagePainter(m_fonts).paint(p, page(index), origin, scale, index + 1, totalPagesText());
}

} // namespace platform::report
