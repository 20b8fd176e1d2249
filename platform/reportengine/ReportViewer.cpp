/*
 * Shows a report one page at a time and prints it, around a render job that lays out pages in
 * slices. Setting a source only stores the report; ViewReport gets the job, steps it until a page
 * exists and leaves the rest to the event loop. From then on the job's signals lead to onProgress,
 * which refreshes the tree, controls and view. Buttons, keys and tree entries move through
 * showPage, while zoom and resizing meet in updateScale. A job must be detached before another
 * takes its place, because the tree's bookkeeping belongs to one job.
 */
#include "platform/reportengine/ReportViewer.h"

#include "platform/reportengine/PagePrinting.h"
#include "platform/reportengine/PageView.h"
#include "platform/reportengine/PrinterOutput.h"
#include "platform/reportengine/RenderJob.h"
#include "platform/reportengine/Report.h"
#include "platform/reportengine/ReportErrors.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace platform::report {

namespace {

// One responder serves all viewers of the process. It is built on the first call, and while it is
// empty PrintReport opens the print dialog.
ReportViewer::PrinterChoice& responder() {
    static ReportViewer::PrinterChoice r;
    return r;
}

// The first slice renders while the caller waits, so that a report that cannot render
// fails at once; the rest follows from the event loop.
constexpr int FirstSliceRows = 200;

} // namespace

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ReportViewer"));
    setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolbar();
    layout->addWidget(m_toolbar);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setWordWrap(true);
    m_message->setMargin(6);
    m_message->hide();
    layout->addWidget(m_message);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("splViewer"));
    // Dragging the handle cannot squeeze the tree to nothing, so only m_displayTree decides
    // whether it shows and the tree button stays in step.
    m_splitter->setChildrenCollapsible(false);
    m_tree = new QTreeWidget(m_splitter);
    m_tree->setObjectName(QStringLiteral("treGroupTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumWidth(120);
    m_tree->hide();
    m_scroll = new QScrollArea(m_splitter);
    m_scroll->setObjectName(QStringLiteral("scrPage"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView;
    m_scroll->setWidget(m_view);
    // The page view keeps the size its scale gives it, and the area scrolls over it instead of
    // stretching it.
    m_scroll->setWidgetResizable(false);
    // Both are already children of the splitter; adding them in this order fixes the tree at index
    // 0 and the page at index 1, which the stretch factors and sizes below count on.
    m_splitter->addWidget(m_tree);
    m_splitter->addWidget(m_scroll);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({200, 800});
    layout->addWidget(m_splitter, 1);

    // The viewport is watched for size changes, the scroll area for keys, which it would otherwise
    // use for its own scrolling.
    m_scroll->viewport()->installEventFilter(this);
    m_scroll->installEventFilter(this);

    // Items hold a zero-based page and showPage wants a one-based one: a stored 4 opens page 5. If
    // a click also activates the item, the second call lands on the same page and emits no
    // pageChanged.
    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { showPage(item->data(0, Qt::UserRole).toInt() + 1); });
    connect(m_tree, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { showPage(item->data(0, Qt::UserRole).toInt() + 1); });

    // These come last because they touch the tree, the tool bar, the scroll area and the view,
    // which must all exist by now.
    applyGroupTree();
    updateControls();
}

// The job is shared and may outlive the viewer, so its signals are cut here, while the child
// widgets that the handlers use still exist.
ReportViewer::~ReportViewer() {
    detachJob();
}

void ReportViewer::buildToolbar() {
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("tbrViewer"));
    m_toolbar->setIconSize(QSize(16, 16));
    auto button = [this](const char* name, const QString& tip, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(m_toolbar);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        m_toolbar->addWidget(b);
        return b;
    };
    m_treeButton =
        button("btnGroupTree", tr("Show or hide the group tree"), QStyle::SP_FileDialogListView);
    m_treeButton->setCheckable(true);
    m_treeButton->setText(tr("Groups"));
    // The separator's action is named so that applyGroupTree can find it and hide it along with
    // the button.
    m_toolbar->addSeparator()->setObjectName(QStringLiteral("sepGroupTree"));
    m_first = button("btnFirstPage", tr("First page"), QStyle::SP_MediaSkipBackward);
    m_previous = button("btnPreviousPage", tr("Previous page"), QStyle::SP_MediaSeekBackward);
    m_pageLabel = new QLabel(m_toolbar);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    m_pageLabel->setMargin(4);
    m_toolbar->addWidget(m_pageLabel);
    m_next = button("btnNextPage", tr("Next page"), QStyle::SP_MediaSeekForward);
    m_last = button("btnLastPage", tr("Last page"), QStyle::SP_MediaSkipForward);
    m_toolbar->addSeparator();
    m_zoomBox = new QComboBox(m_toolbar);
    m_zoomBox->setObjectName(QStringLiteral("cboZoom"));
    m_zoomBox->setToolTip(tr("Zoom"));
    // Each entry carries the level that Zoom takes. The two modes, 1 and 2, cannot be mistaken for
    // percentages, as Zoom keeps those at 10 or more.
    m_zoomBox->addItem(tr("Page Width"), int(PageWidth));
    m_zoomBox->addItem(tr("Whole Page"), int(WholePage));
    for (int percent : {50, 75, 100, 125, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent);
    m_toolbar->addWidget(m_zoomBox);
    m_toolbar->addSeparator();
    m_print = button("btnPrint", tr("Print the report"), QStyle::SP_DialogSaveButton);
    m_print->setText(tr("Print"));
    m_print->setToolButtonStyle(Qt::ToolButtonTextOnly);

    connect(m_first, &QToolButton::clicked, this, [this] { showPage(1); });
    connect(m_previous, &QToolButton::clicked, this, [this] { showPage(currentPage() - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { showPage(currentPage() + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { showPage(pageCount()); });
    connect(m_treeButton, &QToolButton::toggled, this, [this](bool on) {
        m_displayTree = on;
        applyGroupTree();
    });
    // This signal comes only from a choice by the user, so the setCurrentIndex call in Zoom does
    // not lead back here.
    connect(m_zoomBox, &QComboBox::activated, this,
            [this](int index) { Zoom(m_zoomBox->itemData(index).toInt()); });
    // An Error must not escape through Qt's signal delivery, so it ends up in the message line
    // instead.
    connect(m_print, &QToolButton::clicked, this, [this] {
        try {
            PrintReport();
        } catch (const Error& e) {
            onFailed(e.description());
        }
    });
}

// Nothing is rendered here: the page count stays 0 until ViewReport. A null report is accepted; it
// empties the viewer and disables printing.
void ReportViewer::setReportSource(std::shared_ptr<Report> report) {
    detachJob();
    m_report = std::move(report);
    m_page = 0;
    m_view->setJob(nullptr);
    if (m_report) m_view->setPageSize(m_report->pageLayout().fullRect(QPageLayout::Point).size());
    m_message->hide();
    updateScale();
    updateControls();
}

// Only this viewer's three connections are cut, since others may listen to the same job. The count
// and the level list must be reset together with the tree: clearing it deletes the items that
// m_lastAtLevel points to, and updateGroupTree resumes from m_groupsShown. The view still has its
// job, so callers give it a new one or null afterwards.
void ReportViewer::detachJob() {
    disconnect(m_progress);
    disconnect(m_finished);
    disconnect(m_failed);
    m_job.reset();
    m_tree->clear();
    m_groupsShown = 0;
    m_lastAtLevel.clear();
}

void ReportViewer::Zoom(int level) {
    // Levels 1 and 2 pass as modes; anything else is a percentage, so 5 becomes 10 and 1000
    // becomes 400.
    if (level != PageWidth && level != WholePage) level = std::clamp(level, 10, 400);
    m_zoom = level;
    int index = m_zoomBox->findData(level);
    // A level that is not in the list, such as 110, is added as an entry so that the box can show
    // it; asking for it again finds that entry.
    if (index < 0) {
        m_zoomBox->addItem(QStringLiteral("%1%").arg(level), level);
        index = m_zoomBox->count() - 1;
    }
    m_zoomBox->setCurrentIndex(index);
    updateScale();
}

double ReportViewer::pixelsPerPoint() const {
    return m_view->scale();
}

void ReportViewer::updateScale() {
    const QSizeF page =
        m_report ? m_report->pageLayout().fullRect(QPageLayout::Point).size() : QSizeF(595, 842);
    const QSize area = m_scroll->viewport()->size();
    const double room = 2.0 * PageView::Desk;
    // Pixels per point: at 96 dpi and 150 percent this is 96 / 72 * 1.5 = 2. Both fitting modes
    // replace the value below.
    double scale = logicalDpiX() / 72.0 * m_zoom / 100.0;
    // At page width the page is taller than the view, so its scroll bar stays; keeping
    // it always there stops the width from flipping as the bar comes and goes.
    m_scroll->setVerticalScrollBarPolicy(m_zoom == PageWidth ? Qt::ScrollBarAlwaysOn
                                                             : Qt::ScrollBarAsNeeded);
    // The lower bound keeps the scale positive when the viewport is narrower than the margins on
    // both sides.
    if (m_zoom == PageWidth) scale = std::max(0.05, (area.width() - room) / page.width());
    if (m_zoom == WholePage)
        scale = std::max(0.05, std::min((area.width() - room) / page.width(),
                                        (area.height() - room) / page.height()));
    m_view->setScale(scale);
}

void ReportViewer::setDisplayGroupTree(bool display) {
    m_displayTree = display;
    applyGroupTree();
}

void ReportViewer::setEnableGroupTree(bool enable) {
    m_enableTree = enable;
    applyGroupTree();
}

void ReportViewer::applyGroupTree() {
    m_tree->setVisible(m_displayTree);
    // Without the blocker, setChecked would emit toggled, whose handler calls this method again.
    const QSignalBlocker block(m_treeButton);
    m_treeButton->setChecked(m_displayTree);
    m_treeButton->setVisible(m_enableTree);
    // A tool bar shows its widgets by their actions: hiding the button alone does not
    // last once the bar lays itself out (as it does when first shown).
    for (QAction* a : m_toolbar->actions())
        if (a->objectName() == QLatin1String("sepGroupTree") ||
            m_toolbar->widgetForAction(a) == m_treeButton)
            a->setVisible(m_enableTree);
    // Showing or hiding the tree changes the width left for the page, on which the fitting modes
    // depend.
    updateScale();
}

// The signals are connected before the first step, so that progress and failure during the wait
// reach the viewer. The wait ends with the first page or with the job finished, so a report
// without pages does not loop forever. Background rendering starts only once the first page is on
// view.
void ReportViewer::ViewReport() {
    if (!m_report)
        throw reportError(errors::ObjectNotSet,
                          QStringLiteral("The viewer has no report to show."));
    detachJob();
    m_message->hide();
    m_job = m_report->render();
    m_view->setJob(m_job);
    m_progress = connect(m_job.get(), &RenderJob::progressed, this, &ReportViewer::onProgress);
    m_finished = connect(m_job.get(), &RenderJob::finished, this, [this] {
        onProgress();
        emit renderingFinished();
    });
    m_failed = connect(m_job.get(), &RenderJob::failed, this, &ReportViewer::onFailed);
    // A rendering shared with another viewer may be done already, or have failed.
    if (m_job->hasFailed()) throw reportError(errors::DataError, m_job->errorText());
    while (!m_job->isFinished() && m_job->pageCount() == 0)
        m_job->step(FirstSliceRows);
    // With the index already at 0, showPage(1) sees no change, so a fresh view does not emit
    // pageChanged.
    m_page = 0;
    onProgress();
    showPage(1);
    m_job->runInBackground();
}

// Also called directly after printing, when the job may have grown to its end. Without a job it
// only refreshes the controls and repaints.
void ReportViewer::onProgress() {
    updateGroupTree();
    updateControls();
    m_view->update();
}

// Pages already laid out stay on view below the message, which remains until a new source is set
// or ViewReport runs again.
void ReportViewer::onFailed(const QString& description) {
    m_message->setText(tr("The report cannot be shown: %1").arg(description));
    m_message->show();
    updateControls();
    emit renderingFailed(description);
}

// Adds only the groups that arrived since the last call, which relies on the job appending to its
// list and leaving earlier entries in place.
void ReportViewer::updateGroupTree() {
    if (!m_job) return;
    const QList<GroupNode>& groups = m_job->groups();
    for (; m_groupsShown < groups.size(); ++m_groupsShown) {
        const GroupNode& g = groups.at(m_groupsShown);
        // The parent is the latest item one level up. If a level was skipped there is none, and
        // the group goes to the top of the tree.
        QTreeWidgetItem* parent = g.level > 0 && g.level <= m_lastAtLevel.size()
                                      ? m_lastAtLevel.at(g.level - 1)
                                      : nullptr;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, g.text);
        item->setData(0, Qt::UserRole, g.page);
        // Cutting the list to the level drops deeper items of the branch just left. For levels 0,
        // 1, 1, 0, 1 the last item therefore hangs under the second top group, not the first.
        m_lastAtLevel.resize(g.level);
        m_lastAtLevel.append(item);
    }
}

void ReportViewer::updateControls() {
    const int n = pageCount();
    const int page = currentPage();
    if (!m_job)
        m_pageLabel->setText(tr("No report"));
    else if (n == 0)
        m_pageLabel->setText(tr("Rendering..."));
    else
        m_pageLabel->setText(tr("Page %1 of %2").arg(page).arg(m_job->totalPagesText()));
    // With no pages the current page is 0, which disables all four buttons. Next and last come on
    // again as further pages are laid out.
    m_first->setEnabled(page > 1);
    m_previous->setEnabled(page > 1);
    m_next->setEnabled(page > 0 && page < n);
    m_last->setEnabled(page > 0 && page < n);
    // Printing needs only a report, as PrintReport renders one that was never viewed.
    m_print->setEnabled(m_report != nullptr);
}

int ReportViewer::currentPage() const {
    return pageCount() > 0 ? m_page + 1 : 0;
}

int ReportViewer::pageCount() const {
    return m_job ? m_job->pageCount() : 0;
}

bool ReportViewer::isRenderingFinished() const {
    return m_job && m_job->isFinished();
}

// Clamps to the pages laid out so far: asking for page 900 while 12 exist shows page 12. Callers
// can therefore pass the current page plus or minus one unchecked.
void ReportViewer::showPage(int page) {
    const int n = pageCount();
    if (n == 0) return;
    const int index = std::clamp(page, 1, n) - 1;
    const bool changed = index != m_page;
    m_page = index;
    m_view->setPage(index);
    m_scroll->verticalScrollBar()->setValue(0);
    updateControls();
    if (changed) emit pageChanged(index + 1);
}

void ReportViewer::setPrinterChoiceResponder(PrinterChoice r) {
    responder() = std::move(r);
}

void ReportViewer::PrintReport() {
    if (!m_report)
        throw reportError(errors::ObjectNotSet,
                          QStringLiteral("The viewer has no report to print."));
    // A job on view is reused; otherwise the rendering serves this printout alone and the viewer
    // does not adopt it. It runs to its end first, because the dialog's upper limit needs the
    // final page count.
    const std::shared_ptr<RenderJob> job = m_job ? m_job : m_report->render();
    job->runToEnd();
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, *job);
    // These zero-based bounds stand for the whole report. A chosen range of pages 3 to 5 turns
    // into 2 and 4; a cancelled choice returns without emitting printed.
    int first = 0, last = -1;
    if (responder()) {
        if (!responder()(printer)) return;
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, job->pageCount());
        if (dialog.exec() != QDialog::Accepted) return;
        if (printer.printRange() == QPrinter::PageRange) {
            first = printer.fromPage() - 1;
            last = printer.toPage() - 1;
        }
    }
    const int pages = printPages(*job, printer, first, last);
    onProgress();
    emit printed(pages);
}

// The printer must not be null. No range is passed on, so the whole report is printed.
int ReportViewer::PrintReport(QPrinter* printer) {
    if (!m_report)
        throw reportError(errors::ObjectNotSet,
                          QStringLiteral("The viewer has no report to print."));
    const std::shared_ptr<RenderJob> job = m_job ? m_job : m_report->render();
    job->runToEnd();
    preparePrinter(*printer, *job);
    const int pages = printPages(*job, *printer);
    onProgress();
    emit printed(pages);
    return pages;
}

// Returns whether the key was used. Home and End count only with Ctrl, and otherwise go on to the
// usual handling. Page Down is used up even on the last page.
bool ReportViewer::handleKey(QKeyEvent* e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_PageDown:
        showPage(currentPage() + 1);
        return true;
    case Qt::Key_PageUp:
        showPage(currentPage() - 1);
        return true;
    case Qt::Key_Home:
        if (!ctrl) return false;
        showPage(1);
        return true;
    case Qt::Key_End:
        if (!ctrl) return false;
        showPage(pageCount());
        return true;
    default:
        return false;
    }
}

void ReportViewer::keyPressEvent(QKeyEvent* e) {
    if (!handleKey(e)) QWidget::keyPressEvent(e);
}

bool ReportViewer::eventFilter(QObject* watched, QEvent* event) {
    // A resize is only observed and still travels on, whereas a key that was used stops here so
    // that the scroll area does not act on it too.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) updateScale();
    if (watched == m_scroll && event->type() == QEvent::KeyPress &&
        handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

} // namespace platform::report
