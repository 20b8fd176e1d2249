#include "reports/frmReportViewer.h"

#include "host/Context.h"
#include "platform/forms/Activation.h"
#include "platform/forms/MessageBox.h"
#include "platform/reportengine/Report.h"
#include "platform/reportengine/ReportViewer.h"
#include "platform/value/Error.h"
#include "reports/ExportFilter.h"
#include "reports/ReportIcons.h"
#include "ui_frmReportViewer.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMouseEvent>
#include <QToolBar>

namespace countwell {

using platform::forms::MessageBox;

namespace {

frmReportViewer::FileDialogResponder& fileDialogResponder() {
    static frmReportViewer::FileDialogResponder responder;
    return responder;
}

constexpr int ExportRichText = 4;
constexpr int ExportExcel = 29;
constexpr int DiskFile = 1;
constexpr int PanelMargin = 8;

} // namespace

frmReportViewer::frmReportViewer(std::shared_ptr<platform::report::Report> report, QWidget* owner)
    : QWidget(owner, Qt::Window), ui(std::make_unique<Ui::frmReportViewer>()),
      m_report(std::move(report)) {
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    ui->pctMore->hide();
    ui->imgPrint->setIcon(reports::printerIcon());
    ui->imgExcel->setIcon(reports::spreadsheetIcon());
    ui->imgRTF->setIcon(reports::richTextIcon());
    for (QWidget* label : {ui->Label1, ui->Label2, ui->Label3}) {
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
    }

    dlgOpen = new QFileDialog(ui->pctMore);
    dlgOpen->setObjectName(QStringLiteral("dlgOpen"));
    dlgOpen->setAcceptMode(QFileDialog::AcceptSave);
    dlgOpen->setFileMode(QFileDialog::AnyFile);

    connect(ui->cmdPrint, &QPushButton::clicked, this, &frmReportViewer::cmdPrint_Click);
    connect(ui->cmdMore, &QPushButton::clicked, this, &frmReportViewer::cmdMore_Click);
    connect(ui->imgPrint, &QToolButton::clicked, this, &frmReportViewer::imgPrint_Click);
    connect(ui->imgExcel, &QToolButton::clicked, this, &frmReportViewer::imgExcel_Click);
    connect(ui->imgRTF, &QToolButton::clicked, this, &frmReportViewer::imgRTF_Click);
    addToolbarCommands();
    ui->CRViewer1->setFocus();
    if (owner) owner->installEventFilter(this);
}

frmReportViewer::~frmReportViewer() {
    // A window destroyed with its owner unloads all the same.
    if (m_loaded && !m_unloaded) Form_Unload();
}

void frmReportViewer::setFileDialogResponder(FileDialogResponder responder) {
    fileDialogResponder() = std::move(responder);
}

void frmReportViewer::setShowGroupTree(bool blnNewValue) {
    m_showGroupTree = blnNewValue;
}

void frmReportViewer::setCaption(const QString& strNewValue) {
    if (!m_loaded) Form_Load();
    setWindowTitle(strNewValue);
}

void frmReportViewer::showNonModal() {
    if (!m_loaded) Form_Load();
    if (!m_unloaded) show();
}

void frmReportViewer::Form_Load() {
    m_loaded = true;
    const std::shared_ptr<platform::report::Report> report = std::exchange(m_report, nullptr);
    if (!report) {
        MessageBox::show(QStringLiteral("There is no report to show."));
        close();
        return;
    }
    try {
        m_shown = report;
        ui->CRViewer1->setReportSource(report);
        ui->CRViewer1->Zoom(1);
        ui->CRViewer1->setDisplayGroupTree(m_showGroupTree);
        ui->CRViewer1->setEnableGroupTree(m_showGroupTree);
        ui->CRViewer1->ViewReport();
    } catch (const std::exception& e) {
        MessageBox::show(
            QStringLiteral("The report cannot be shown: %1").arg(platform::describe(e)));
        close();
    }
}

void frmReportViewer::Form_Unload() {
    m_unloaded = true;
    gReport.reset();
}

// The buttons lie beneath the viewer, which fills the window: their access keys reach
// them there, and the viewer's own toolbar carries the same two commands.
void frmReportViewer::addToolbarCommands() {
    auto* toolbar = ui->CRViewer1->findChild<QToolBar*>();
    if (!toolbar) return;
    toolbar->addSeparator();
    QAction* print = toolbar->addAction(tr("Print and Close"));
    print->setObjectName(QStringLiteral("actPrintAndClose"));
    print->setToolTip(tr("Print the report, then close this window (Alt+P)"));
    connect(print, &QAction::triggered, ui->cmdPrint, &QPushButton::click);
    m_actMore = toolbar->addAction(tr("More"));
    m_actMore->setObjectName(QStringLiteral("actMore"));
    m_actMore->setToolTip(tr("Show or hide the print and export tools (Alt+M)"));
    m_actMore->setCheckable(true);
    connect(m_actMore, &QAction::triggered, ui->cmdMore, &QPushButton::click);
}

void frmReportViewer::placeControls() {
    ui->CRViewer1->setGeometry(0, 0, width(), height());
    // Beneath the viewer, but below its tool bar, which lets what lies under it show.
    int top = PanelMargin;
    if (auto* toolbar = ui->CRViewer1->findChild<QToolBar*>())
        top += toolbar->geometry().bottom() + 1;
    ui->cmdPrint->move(PanelMargin, top);
    ui->cmdMore->move(ui->cmdPrint->geometry().right() + PanelMargin, top);
    // The tools panel opens at the top right, clear of the page's scroll bar.
    const QSize panel = ui->pctMore->sizeHint();
    ui->pctMore->setGeometry(std::max(0, width() - panel.width() - 3 * PanelMargin), top,
                             panel.width(), panel.height());
}

void frmReportViewer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeControls();
}

void frmReportViewer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeControls();
}

void frmReportViewer::closeEvent(QCloseEvent* event) {
    event->accept();
    if (!m_unloaded) Form_Unload();
    // Without a window manager nothing hands the activation back to the window that opened
    // the viewer, and its access keys would type their letters instead.
    if (parentWidget()) platform::forms::activateAfterDialog(parentWidget()->window());
}

bool frmReportViewer::eventFilter(QObject* watched, QEvent* event) {
    // The owner closed (a minimized window's hiding comes from the window system).
    if (watched == parentWidget() && event->type() == QEvent::Hide && !event->spontaneous()) {
        if (const auto report = m_shown.lock()) report->releaseTemporaryCopy();
        if (gReport) gReport->releaseTemporaryCopy();
    }
    // A click on a tool's label does what a click on its image does.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == ui->Label1) ui->imgPrint->click();
        if (watched == ui->Label2) ui->imgExcel->click();
        if (watched == ui->Label3) ui->imgRTF->click();
    }
    return QWidget::eventFilter(watched, event);
}

void frmReportViewer::cmdPrint_Click() {
    if (printReport()) close();
}

void frmReportViewer::cmdMore_Click() {
    const bool show = !ui->pctMore->isVisibleTo(this);
    ui->pctMore->setVisible(show);
    if (show) ui->pctMore->raise();
    if (m_actMore) m_actMore->setChecked(show);
}

void frmReportViewer::imgPrint_Click() {
    printReport();
}

void frmReportViewer::imgExcel_Click() {
    exportReport(QStringLiteral("Microsof Excel (*.xls)|*.xls"), QStringLiteral("xls"),
                 ExportExcel);
}

void frmReportViewer::imgRTF_Click() {
    exportReport(QStringLiteral("Rich Text Format (*.rtf)|*.rtf"), QStringLiteral("rtf"),
                 ExportRichText);
}

// A failure to print is shown rather than left to end the host's process; the window
// then stays open, so nothing on it is lost.
bool frmReportViewer::printReport() {
    try {
        ui->CRViewer1->PrintReport();
        return true;
    } catch (const std::exception& e) {
        platform::forms::MessageBox::show(platform::describe(e));
        return false;
    }
}

QString frmReportViewer::askExportFile(const QString& filter, const QString& ending) {
    dlgOpen->setNameFilters(reports::nameFiltersFromClassic(filter));
    dlgOpen->setDefaultSuffix(ending);
    dlgOpen->selectFile(QString());
    QString file;
    if (fileDialogResponder())
        file = fileDialogResponder()(*dlgOpen);
    else if (dlgOpen->exec() == QDialog::Accepted)
        file = dlgOpen->selectedFiles().value(0);
    return reports::withEnding(file, ending);
}

// A cancelled dialog and a report released by another window end the export without
// a word; a file that cannot be written is shown, with its cause.
void frmReportViewer::exportReport(const QString& filter, const QString& ending, int formatType) {
    const QString file = askExportFile(filter, ending);
    if (file.isEmpty() || !gReport) return;
    try {
        platform::report::ReportExportOptions& options = gReport->ExportOptions();
        options.setDestinationType(DiskFile);
        options.setFormatType(formatType);
        options.setDiskFileName(file);
        gReport->Export(false);
    } catch (const std::exception& e) {
        platform::forms::MessageBox::show(platform::describe(e));
    }
}

} // namespace countwell
