/*
 * Gives report tests a known starting state, a way to open report windows, scripted answers to
 * dialogs, and readers for exported files. A Session clears the shared report and connection and
 * installs default responders. The helpers that print or answer file dialogs replace those
 * defaults, so they have to be called after the Session is built. Exported files are read back by
 * running outside programs and parsing what they print.
 */
#include "ReportsTestSupport.h"

#include "host/Context.h"
#include "platform/forms/MessageBox.h"
#include "platform/reportengine/Report.h"
#include "platform/reportengine/ReportViewer.h"
#include "reports/frmReportViewer.h"
#include "reports/modReport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

namespace reportstest {

using countwell::frmReportViewer;
using platform::forms::MessageBox;
using platform::report::ReportViewer;

namespace {

// Blocks for up to 60 seconds. A program that cannot start or does not finish in time yields an
// empty string, which the readers below turn into an empty or -1 result.
QString runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QString correctionReportFile() {
    return QStringLiteral(CORRECTION_REPORT_FILE);
}

std::unique_ptr<HostConnectionObject> hostFor(countwell::testing::TestDatabase& database) {
    return std::make_unique<HostConnectionObject>(database.openAnother(), QStringLiteral("DEMO"),
                                                  QString(), database.workstationInfo().password);
}

// The first location must lead to a table with LocationID and Location columns, since the report
// selects from it. Three locations give FROM {t0} l WHERE EXISTS (... {t1}) AND EXISTS (... {t2}),
// so an empty second or third table leaves the report without rows.
QString writeSmallReport(const QTemporaryDir& dir, const QStringList& locations,
                         const QStringList& parameters) {
    QJsonArray tables;
    for (int i = 0; i < locations.size(); ++i)
        tables.append(
            QJsonObject{{"alias", QStringLiteral("t%1").arg(i)}, {"location", locations.at(i)}});
    QJsonArray fields;
    for (const QString& p : parameters) {
        // "Count:number" gives the name Count and the type number; plain "Count" falls back to
        // text.
        const QStringList parts = p.split(u':');
        fields.append(
            QJsonObject{{"name", parts.at(0)}, {"type", parts.value(1, QStringLiteral("text"))}});
    }
    // Every table takes part, so that each must be found where its location leads.
    QString source = QStringLiteral("SELECT l.LocationID, l.Location FROM {t0} l");
    for (int i = 1; i < locations.size(); ++i)
        source += (i == 1 ? QStringLiteral(" WHERE") : QStringLiteral(" AND")) +
                  QStringLiteral(" EXISTS (SELECT 1 FROM {t%1})").arg(i);
    source += QStringLiteral(" ORDER BY l.LocationID");
    const QJsonObject report{
        {"countwellReport", 1},
        {"title", "Small test report"},
        {"database", QJsonObject{{"tables", tables}}},
        {"parameters", fields},
        {"source", source},
        {"columns", QJsonArray{QJsonObject{{"field", "LocationID"}, {"caption", "Code"}},
                               QJsonObject{{"field", "Location"}, {"caption", "Name"}}}}};
    // Kept across calls, so a second report in the same directory becomes small-2.rpt and does not
    // overwrite the first.
    static int made = 0;
    const QString path = dir.filePath(QStringLiteral("small-%1.rpt").arg(++made));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QJsonDocument(report).toJson());
    return path;
}

Session::Session() {
    countwell::gReport.reset();
    countwell::gConnection = nullptr;
    MessageBox::setApplicationTitle(QStringLiteral("Countwell")); // as the component does
    MessageBox::setResponder([](const MessageBox::Shown&) { return MessageBox::Result::OK; });
    MessageBox::clearShown();
    ReportViewer::setPrinterChoiceResponder([](QPrinter&) { return false; });
    frmReportViewer::setFileDialogResponder([](QFileDialog&) { return QString(); });
}

// Windows go first and pending deletions are flushed before the shared report and connection are
// cleared.
Session::~Session() {
    // Guarded pointers, because deleting one window might take another with it; that entry then
    // reads null and deleting it does nothing.
    QList<QPointer<frmReportViewer>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<frmReportViewer*>(w)) windows << v;
    for (const auto& v : windows)
        delete v.data();
    settle();
    countwell::gReport.reset();
    countwell::gConnection = nullptr;
    MessageBox::setResponder({});
    MessageBox::clearShown();
    ReportViewer::setPrinterChoiceResponder({});
    frmReportViewer::setFileDialogResponder({});
}

QList<frmReportViewer*> openViewers() {
    QList<frmReportViewer*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<frmReportViewer*>(w); v && !v->isUnloaded()) out << v;
    return out;
}

// Shows whatever gReport holds, so the test must set it first. The new window is found by
// comparing the open viewers before and after; null means none appeared. The Session deletes the
// window if it still exists at the end.
frmReportViewer* showReport(bool showGroupTree, const QString& caption) {
    const QList<frmReportViewer*> before = openViewers();
    countwell::modReport::ShowReport(countwell::gReport, showGroupTree, caption);
    for (frmReportViewer* v : openViewers())
        if (!before.contains(v)) return v;
    return nullptr;
}

void settle() {
    for (int i = 0; i < 3; ++i) {
        // processEvents alone can leave deleteLater requests pending when no event loop is
        // running, so they are sent explicitly. Repeating the round catches events posted while
        // handling earlier ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void printTo(const QString& pdfFile) {
    ReportViewer::setPrinterChoiceResponder([pdfFile](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfFile);
        return true;
    });
}

// The responder keeps copies of both pointers, so their targets must outlive it. Either may be
// null. Only a save dialog receives the file; an open dialog gets an empty name.
void answerFileDialog(const QString& file, int* asked, QStringList* filters) {
    frmReportViewer::setFileDialogResponder([=](QFileDialog& dialog) {
        if (asked) ++*asked;
        if (filters) *filters = dialog.nameFilters();
        return dialog.acceptMode() == QFileDialog::AcceptSave ? file : QString();
    });
}

QJsonArray readXls(const QString& file, QString* warnings) {
    const QString out =
        runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral(READ_XLS_SCRIPT), file});
    // Output that is not a JSON object parses to an empty one, giving no rows and an empty
    // warnings text.
    const QJsonObject o = QJsonDocument::fromJson(out.toUtf8()).object();
    if (warnings) *warnings = o.value("warnings").toString();
    return o.value("rows").toArray();
}

QString readRtf(const QString& file) {
    return runTool(QStringLiteral("unrtf"), {QStringLiteral("--text"), file});
}

// A line such as "Pages: 3" gives 3; without one the result is -1.
int pdfPages(const QString& file) {
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(runTool(QStringLiteral("pdfinfo"), {file}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString pdfText(const QString& file) {
    // The final dash sends the text to standard output, where runTool collects it.
    return runTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

// Each cell is itself an array with its value at index 1. A row is kept when its second cell holds
// a text of exactly six digits: "000123" passes, while a heading such as "Code" or a numeric value
// does not.
QList<QJsonArray> detailRows(const QJsonArray& rows) {
    static const QRegularExpression code(QStringLiteral("^\\d{6}$"));
    QList<QJsonArray> out;
    for (const QJsonValue& r : rows) {
        const QJsonArray cells = r.toArray();
        if (cells.size() > 1 && code.match(cells.at(1).toArray().at(1).toString()).hasMatch())
            out << cells;
    }
    return out;
}

} // namespace reportstest
