/*
 * Runs the stock-take window: its set-up, opening and closing, and the list page from which a
 * stock-take is made, opened or cancelled. Load resets the window and fills the list before it is
 * shown, and Unload stops the timer and logs the closing. The list commands act on the document of
 * the grid's current row and refresh the list after a change, keeping the row by its number. The
 * window closes only when no posting runs and a typed count may be dropped.
 */
#include "stocktakewin/frmStockTake.h"

#include "adjust/FieldBehaviour.h"
#include "adjust/GroupSeparatorKey.h"
#include "platform/forms/Activation.h"
#include "platform/forms/ApplicationScope.h"
#include "platform/forms/DefaultButton.h"
#include "platform/forms/FocusRing.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Twips.h"
#include "platform/value/Error.h"
#include "services/modMain.h"
#include "stocktakewin/StockTakeChoices.h"
#include "stocktakewin/StockTakeLineModel.h"
#include "stocktakewin/StockTakeListModel.h"
#include "stocktakewin/frmNewStockTake.h"
#include "ui_frmStockTake.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTimer>

namespace countwell::stocktakewin {

using platform::forms::MessageBox;
using stocktake::DocumentStatus;

namespace {

// One interval shared by all windows, handed out by reference so that setRefreshInterval can write
// it. Load reads it when a window opens, so a timer already running keeps its old pace.
int& refreshInterval() {
    static int interval = frmStockTake::kDefaultRefreshInterval;
    return interval;
}

void setUpGrid(QTableView* grid) {
    grid->verticalHeader()->setVisible(false);
    // Rows follow the grid's font with 8 pixels to spare: a font 16 pixels high gives rows of 24.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setSortIndicatorShown(true);
}

} // namespace

frmStockTake& frmStockTake::instance() {
    // A QPointer turns null by itself when the window is destroyed, so no dangling window can be
    // handed out here.
    static QPointer<frmStockTake> window;
    return platform::forms::applicationWide(window, [] { return new frmStockTake(); });
}

// The models, the proxy and the timer have the window as parent, which deletes them; the raw
// pointers in the members own nothing.
frmStockTake::frmStockTake(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmStockTake>()),
      m_list(new StockTakeListModel(this)), m_lines(new StockTakeLineModel(this)),
      m_sortedLines(new QSortFilterProxyModel(this)), m_refresh(new QTimer(this)) {
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    ui->grdStockTakes->setModel(m_list);
    setUpGrid(ui->grdStockTakes);
    // This also hides the sort arrow that setUpGrid has just switched on, so it has to come after
    // that call.
    ui->grdStockTakes->setSortingEnabled(false);
    QHeaderView* listHeader = ui->grdStockTakes->horizontalHeader();
    listHeader->setSectionResizeMode(QHeaderView::ResizeToContents);
    listHeader->setSectionResizeMode(StockTakeListModel::Location, QHeaderView::Stretch);

    m_sortedLines->setSourceModel(m_lines);
    // Sorting goes by SortRole instead of the shown text, while the filter below reads the text of
    // the State column.
    m_sortedLines->setSortRole(StockTakeLineModel::SortRole);
    m_sortedLines->setFilterKeyColumn(StockTakeLineModel::State);
    ui->grdLines->setModel(m_sortedLines);
    setUpGrid(ui->grdLines);
    ui->grdLines->sortByColumn(StockTakeLineModel::Code, Qt::AscendingOrder);
    QHeaderView* linesHeader = ui->grdLines->horizontalHeader();
    linesHeader->setSectionResizeMode(QHeaderView::Interactive);
    linesHeader->setSectionResizeMode(StockTakeLineModel::Name, QHeaderView::Stretch);
    // Each column as wide as its caption (with the sort arrow) or its widest figure, so that
    // the name keeps the rest of a 1024-pixel screen; the tool tips have cut names whole.
    const QFontMetrics captions(linesHeader->font());
    const int margins = 2 * linesHeader->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr,
                                                              linesHeader) +
                        captions.height(); // the sort arrow
    // The width is the larger of caption and sample figure, plus the margins. With a caption of 60
    // pixels, a figure of 48, a header margin of 4 and a font height of 14, the column gets 60 + 2
    // * 4 + 14 = 82.
    const auto fit = [&](int column, const QString& widest) {
        linesHeader->resizeSection(
            column,
            std::max(captions.horizontalAdvance(
                         m_lines->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()),
                     ui->grdLines->fontMetrics().horizontalAdvance(widest)) +
                margins);
    };
    fit(StockTakeLineModel::Code, QStringLiteral("0000000000"));
    for (int column :
         {StockTakeLineModel::Snapshot, StockTakeLineModel::Count, StockTakeLineModel::Difference,
          StockTakeLineModel::Moved, StockTakeLineModel::ToPost})
        fit(column, QStringLiteral("-999999"));
    fit(StockTakeLineModel::Value, QStringLiteral("-99999.99"));
    fit(StockTakeLineModel::CountedBy, QStringLiteral("000000"));
    fit(StockTakeLineModel::State, tr("Not counted"));
    m_refresh->setObjectName(QStringLiteral("tmrRefresh"));
    connect(m_refresh, &QTimer::timeout, this, [this] { RefreshChanges(); });

    adjust::showReadOnly(ui->txtDocument, QPalette::Window, QPalette::WindowText);
    adjust::showReadOnly(ui->txtLineName, QPalette::Window, QPalette::WindowText);
    adjust::acceptGroupSeparator(ui->txtScan);
    adjust::selectOnEntry(ui->txtScan);
    adjust::selectOnEntry(ui->txtCount);
    adjust::selectOnEntry(ui->txtExpiry);
    ui->txtScan->setMaxLength(512); // a Digital Link is longer than any typed code
    ui->txtCount->setMaxLength(12);
    ui->lblStatus->setAccessibleName(tr("Status"));
    ui->lblSummary->setAccessibleName(tr("Summary"));

    // Enter clicks only the button that has the focus; in the boxes it scans and counts.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(true);
    platform::forms::DefaultButton::manage(this);
    platform::forms::FocusRing::install(this);

    connect(ui->grdStockTakes, &QTableView::activated, this, [this] { OpenSelected(); });
    // Must follow setModel above: the view gets a new selection model with each model, and a
    // connection to the earlier one would hear nothing.
    connect(ui->grdStockTakes->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { UpdateListCommands(); });
    connect(ui->cmdNew, &QPushButton::clicked, this, [this] { NewStockTake(); });
    connect(ui->cmdOpen, &QPushButton::clicked, this, [this] { OpenSelected(); });
    connect(ui->cmdCancelStockTake, &QPushButton::clicked, this, [this] { CancelSelected(); });
    connect(ui->cmdRefreshList, &QPushButton::clicked, this, [this] { RefreshList(); });

    connect(ui->txtScan, &QLineEdit::returnPressed, this, [this] { ScanEntered(); });
    connect(ui->txtCount, &QLineEdit::returnPressed, this, [this] { CountEntered(); });
    connect(ui->txtExpiry, &QLineEdit::returnPressed, this, [this] { CountEntered(); });
    // The index comes from the sorted and filtered view, whereas TakeLine is given a row of
    // m_lines; without the mapping a sorted grid would take the wrong line.
    connect(ui->grdLines, &QTableView::activated, this, [this](const QModelIndex& index) {
        TakeLine(m_sortedLines->mapToSource(index).row());
    });
    connect(ui->chkRecountOnly, &QCheckBox::toggled, this, [this](bool only) {
        // The anchors make the whole state text match, not a part of it. An empty pattern lets all
        // rows through again.
        m_sortedLines->setFilterRegularExpression(only ? QStringLiteral("^%1$").arg(tr("Recount"))
                                                       : QString());
    });
    connect(ui->cmdBack, &QPushButton::clicked, this, [this] { BackToList(); });
    connect(ui->cmdRefreshLines, &QPushButton::clicked, this, [this] { RefreshLines(); });
    connect(ui->cmdImport, &QPushButton::clicked, this, [this] { ImportSheet(); });
    connect(ui->cmdPrintSheet, &QPushButton::clicked, this, [this] { PrintSheet(); });
    connect(ui->cmdApprove, &QPushButton::clicked, this, [this] { Approve(); });
    connect(ui->cmdPost, &QPushButton::clicked, this, [this] { Post(); });
    // As soon as it is pressed: its access key clicks only a moment later, and the posting
    // goes on meanwhile.
    connect(ui->cmdStop, &QPushButton::pressed, this, [this] {
        m_stopRequested = true;
        SetStatus(tr("Stopping after the line in hand..."));
    });
    connect(ui->cmdExit, &QPushButton::clicked, this, [this] { close(); });
}

frmStockTake::~frmStockTake() = default;

// An exception from Load leaves before exec, so the window does not appear and Unload does not
// run.
void frmStockTake::ShowModal() {
    Load();
    exec();
    Unload();
}

void frmStockTake::ShowModeless() {
    Load();
    // The connection serves one closing only. The window can be shown again, and each showing
    // connects anew; a lasting connection would run Unload twice after the second one.
    connect(
        this, &QDialog::finished, this, [this] { Unload(); }, Qt::SingleShotConnection);
    show();
}

void frmStockTake::setRefreshInterval(int milliseconds) {
    refreshInterval() = milliseconds;
}

// Prepares each showing from scratch, since the same window object is reused: the options are read
// again and no document, entry or status is left from last time. The log entry comes early and its
// errors are not caught here, whereas RefreshList reports its own in a message. The timer starts
// last, and not at all for an interval of 0.
void frmStockTake::Load() {
    m_counting = CountingOptions::fromHost();
    modMain::SaveWindowLog(QStringLiteral("Open Stock-Take"), true);
    move(platform::forms::twipsToPixels(120, Qt::Horizontal, this),
         platform::forms::twipsToPixels(120, Qt::Vertical, this));
    m_document = {};
    ClearEntry();
    SetStatus({});
    ui->stkPages->setCurrentWidget(ui->pgList);
    RefreshList();
    ui->grdStockTakes->setFocus(Qt::OtherFocusReason);
    if (refreshInterval() > 0) m_refresh->start(refreshInterval());
}

void frmStockTake::Unload() {
    m_refresh->stop();
    // The window is already closed at this point, so a failed log entry is shown as a message
    // instead of being passed on to the caller.
    try {
        modMain::SaveWindowLog(QStringLiteral("Close Stock-Take"), false);
    } catch (const std::exception& e) {
        MessageBox::show(platform::describe(e));
    }
}

void frmStockTake::keyPressEvent(QKeyEvent* event) {
    // Escape would close the window past the question about a typed count.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    // A focused button takes its own Enter. One that reaches the window has done its work
    // (the list's Enter opens a stock-take): the dialog would click the button that last
    // had the focus on the page now shown, such as Post.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Both refusals ignore the event, which keeps the window open. The posting is tested first, so the
// question about a typed count is not asked while lines are being posted.
void frmStockTake::closeEvent(QCloseEvent* event) {
    if (m_posting) {
        SetStatus(tr("The posting is running: stop it first (Stop), then exit."));
        event->ignore();
        return;
    }
    if (!MayDropTypedCount()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmStockTake::SetStatus(const QString& text) {
    ui->lblStatus->setText(text);
    ui->lblStatus->setAccessibleDescription(text);
}

// Reloads the list and puts the current row back by number, as rows can move or vanish between
// reads. A number given in select wins over the current row.
void frmStockTake::RefreshList(const QString& select) {
    // Copied before the reload, because the selected document belongs to the model whose contents
    // are about to be replaced.
    const QString keep = !select.isEmpty()               ? select
                         : SelectedDocument() != nullptr ? SelectedDocument()->number
                                                         : QString();
    try {
        QMap<QString, QString> names;
        QStringList codes;
        for (const Choice& c : userLocations()) {
            names.insert(c.code, c.name);
            codes.append(c.code);
        }
        // A user without locations sees none, not every location's.
        m_list->setDocuments(codes.isEmpty() ? std::vector<stocktake::Document>()
                                             : stocktake::listStockTakes(codes),
                             names);
    } catch (const std::exception& e) {
        MessageBox::show(platform::describe(e), MessageBox::OK, MessageBox::Exclamation);
    }
    // A negative answer for a number no longer listed becomes row 0. An empty list has no such
    // row, hence the test below.
    const int row = std::max(0, m_list->rowOf(keep));
    if (m_list->rowCount() > 0)
        ui->grdStockTakes->setCurrentIndex(m_list->index(row, StockTakeListModel::Number));
    ui->grdStockTakes->setAccessibleDescription(
        tr("%n stock-take(s)", nullptr, m_list->rowCount()));
    // Called directly because the current row can keep its index while the document in it has
    // changed, and then currentRowChanged does not fire.
    UpdateListCommands();
}

// The pointer leads into the list model and is null when no row is current, so callers test it and
// copy what they need beyond the next refresh.
const stocktake::Document* frmStockTake::SelectedDocument() const {
    return m_list->document(ui->grdStockTakes->currentIndex().row());
}

void frmStockTake::UpdateListCommands() {
    const stocktake::Document* d = SelectedDocument();
    ui->cmdOpen->setEnabled(d != nullptr);
    // Cancelling is open only to a stock-take in progress with nothing posted: once posted is 1,
    // the button is disabled.
    ui->cmdCancelStockTake->setEnabled(d && inProgress(d->status) && d->posted == 0);
}

void frmStockTake::OpenSelected() {
    if (const stocktake::Document* d = SelectedDocument()) ShowDocument(d->number);
}

// Makes a stock-take, starting from the location of the selected one, and goes straight on to its
// counting page. The dialog is created at the first use and kept as a child of the window.
void frmStockTake::NewStockTake() {
    if (!m_new) m_new = new frmNewStockTake(this);
    const stocktake::Document* d = SelectedDocument();
    std::optional<stocktake::Document> made;
    // The dialog reads its locations and groups without catching errors, so they arrive here; made
    // then stays empty and the method ends as after Cancel.
    try {
        made = m_new->ShowModal(d ? d->locationCode : QString(), m_counting.varianceConfirm);
    } catch (const std::exception& e) {
        MessageBox::show(platform::describe(e), MessageBox::OK, MessageBox::Exclamation);
    }
    platform::forms::activateAfterDialog(this);
    if (!made) {
        ui->cmdNew->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The list is reloaded first so that the new stock-take is its current row. The status is set
    // last, so that it is the text left standing after both calls.
    RefreshList(made->number);
    ShowDocument(made->number);
    SetStatus(tr("Stock-take %1 is made: %n product(s), their stock taken as of now. Print "
                 "its count sheet (Print Sheet) or scan the products.",
                 nullptr, made->lines)
                  .arg(made->number));
}

void frmStockTake::CancelSelected() {
    const stocktake::Document* d = SelectedDocument();
    if (!d) return;
    // Kept as a copy: the message box runs an event loop and the list is reloaded below, so d may
    // not be relied on that long.
    const QString number = d->number;
    // A scanner's Enter must not answer this one: No is the default.
    if (MessageBox::show(tr("Cancel stock-take %1?\n\nIts counts stay on record, but none of "
                            "them can be posted any more.")
                             .arg(number),
                         MessageBox::YesNo, MessageBox::Exclamation, {},
                         MessageBox::Button2) != MessageBox::Result::Yes)
        return;
    try {
        stocktake::cancelStockTake(number);
        SetStatus(tr("Stock-take %1 is cancelled.").arg(number));
    } catch (const std::exception& e) {
        MessageBox::show(platform::describe(e), MessageBox::OK, MessageBox::Exclamation);
    }
    // Reloaded after a failure as well, so the list shows the state the database has now, with the
    // same stock-take selected.
    RefreshList(number);
}

// The question comes before anything is cleared, so a refusal leaves the page and the typed count
// as they were. The list is then read again, because counting or posting may have changed its
// figures, and the stock-take just left becomes the current row.
void frmStockTake::BackToList() {
    if (!MayDropTypedCount()) return;
    ClearEntry();
    ui->stkPages->setCurrentWidget(ui->pgList);
    RefreshList(m_document.number);
    ui->grdStockTakes->setFocus(Qt::OtherFocusReason);
}

} // namespace countwell::stocktakewin
