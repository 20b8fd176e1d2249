#pragma once

// What the report tests share: the host object, small report files, the windows the
// runner opened, and the independent readers of the exported files.

#include "apps/hostobject/HostConnectionObject.h"
#include "platform/value/Value.h"
#include "tests/support/TestDatabases.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace countwell {
class frmReportViewer;
}

namespace reportstest {

// The correction report as the build placed it beside the component.
QString correctionReportFile();

// The host object a hospital system would hand over for this database: its own
// connection, the user DEMO, and for PostgreSQL the password kept apart.
std::unique_ptr<HostConnectionObject> hostFor(countwell::testing::TestDatabase& database);

// A host object with only the three logon members, counting how often each is read.
class LogOnHost : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ServerName READ serverName)
    Q_PROPERTY(QString userid READ userId)
    Q_PROPERTY(QString ServerPassword READ serverPassword)
public:
    LogOnHost(QString server, QString user, QString password)
        : m_server(std::move(server)), m_user(std::move(user)), m_password(std::move(password)) {}
    QString serverName() const {
        ++reads[0];
        return m_server;
    }
    QString userId() const {
        ++reads[1];
        return m_user;
    }
    QString serverPassword() const {
        ++reads[2];
        return m_password;
    }
    mutable int reads[3] = {0, 0, 0}; // ServerName, userid, ServerPassword

private:
    QString m_server, m_user, m_password;
};

// A small report file over the kit's tables: one table per location given (aliases t0,
// t1, ...), parameter fields as "name" or "name:type" (with no default). Its rows are
// the codes and names of tbInvLocation, read through t0, when every other table exists.
QString writeSmallReport(const QTemporaryDir& dir, const QStringList& locations,
                         const QStringList& parameters = {});

// Each test starts and ends with no report, no host object, no window of the runner's,
// message boxes answered (and recorded), the print and file dialogs replaced.
class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

// The runner's viewer windows that are open (not unloaded).
QList<countwell::frmReportViewer*> openViewers();
// ShowReport on the report prepared last (gReport), and the window it opened; nullptr when
// none stayed open.
countwell::frmReportViewer* showReport(bool showGroupTree, const QString& caption);
// Lets deferred deletions run, so that a window that closed itself is gone.
void settle();

// Makes the print dialog print to this PDF file without asking.
void printTo(const QString& pdfFile);
// Makes the export file dialog answer with this file (empty: cancel), and counts the
// times it was asked; the dialog's name filters are kept in *filters when given.
void answerFileDialog(const QString& file, int* asked = nullptr, QStringList* filters = nullptr);

// The first sheet of an .xls file read by xlrd: rows of [type, value] cells; an empty
// list when xlrd could not read it. *warnings gets what xlrd complained about.
QJsonArray readXls(const QString& file, QString* warnings = nullptr);
// The text of an .rtf file as unrtf reads it.
QString readRtf(const QString& file);
// Page count and text of a PDF file, by poppler's tools.
int pdfPages(const QString& file);
QString pdfText(const QString& file);

// The detail rows of an exported sheet: the rows whose second cell is a product code.
QList<QJsonArray> detailRows(const QJsonArray& rows);

} // namespace reportstest
