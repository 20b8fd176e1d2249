/*
 * Joins report preparation to the viewer window and turns exceptions into message boxes.
 * PrepareReport hands the host connection to the preparation steps and keeps the opened report
 * both in gReport and for its caller. ShowReport takes such a pointer, and a null one from a
 * failed preparation opens no window.
 */
#include "reports/modReport.h"

#include "host/Context.h"
#include "platform/forms/MessageBox.h"
#include "platform/value/Error.h"
#include "reports/ReportPreparation.h"
#include "reports/frmReportViewer.h"

#include <QApplication>
#include <QPointer>

namespace countwell::modReport {

using platform::forms::MessageBox;

namespace {

void showError(const std::exception& e) {
    MessageBox::show(platform::describe(e), MessageBox::OK, MessageBox::NoIcon);
}

} // namespace

std::shared_ptr<platform::report::Report>
PrepareReport(const QString& ReportFile, const QList<platform::Value>& ReportParameters) {
    std::shared_ptr<platform::report::Report> prepared;
    try {
        reports::prepareReport(ReportFile, ReportParameters, gConnection.data(),
                               [&](std::shared_ptr<platform::report::Report> report) {
                                   // Copied before the move in the next statement, which empties
                                   // the parameter.
                                   gReport = report;
                                   prepared = std::move(report);
                               });
        return prepared;
    } catch (const std::exception& e) {
        showError(e);
        return nullptr;
    }
}

void ShowReport(std::shared_ptr<platform::report::Report> report, bool ShowGroupTree,
                const QString& WindowCaption) {
    if (!report) return;
    try {
        // The caller's window is modal: a viewer owned by it stays usable beside it
        // (a window without an owner would be blocked until the modal window closes).
        QPointer<frmReportViewer> viewer(
            new frmReportViewer(std::move(report), QApplication::activeModalWidget()));
        viewer->setShowGroupTree(ShowGroupTree);
        viewer->setCaption(WindowCaption);
        // setCaption loads the window, which closes and deletes itself if it cannot bind; QPointer
        // then reads null instead of dangling.
        if (viewer) viewer->showNonModal();
    } catch (const std::exception& e) {
        showError(e);
    }
}

} // namespace countwell::modReport
