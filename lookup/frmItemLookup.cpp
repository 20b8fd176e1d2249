/*
 * Runs the product search dialog: it queries products for a location and a text, shows them in a
 * grid and hands back the chosen code. Load resets the outcome and runs the first search while the
 * dialog is hidden; a single match is reported through blnExactMatch and SearchString, and its row
 * is bound to the grid when the dialog is shown. Select stores the choice before Unload releases
 * the rows, and ShowModal returns it afterwards. The instance is shared, so inputs stay from one
 * use to the next unless the caller sets them again.
 */
#include "lookup/frmItemLookup.h"
#include "ui_frmItemLookup.h"

#include "host/Context.h"
#include "host/HostConnection.h"
#include "lookup/BlindCountColumns.h"
#include "lookup/ItemSearch.h"
#include "lookup/LookupLook.h"
#include "platform/db/Connection.h"
#include "platform/db/RecordSetModel.h"
#include "platform/forms/ApplicationScope.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/RecordGrid.h"
#include "platform/value/Error.h"

#include <QCoreApplication>
#include <QScreen>

#include <utility>

namespace countwell {

using platform::forms::MessageBox;

struct frmItemLookup::Impl {
    // Goes both ways: the caller's search text before Load, and the product code after a search
    // with a single match.
    QString searchString;
    QString locationName;
    QString locationCode;
    int16_t lookupType = 0;
    bool loaded = false;
    std::optional<QString> choice; // Select's, since the last load
    // The single row of a search made while hidden: bound to the grid only if the
    // dialog shows, since callers take a single match without showing it.
    platform::db::RecordSet unbound;
};

frmItemLookup& frmItemLookup::instance() {
    // The QPointer becomes null when the dialog is destroyed, so the static does not keep a
    // dangling address.
    static QPointer<frmItemLookup> shared;
    return platform::forms::applicationWide(shared, [] { return new frmItemLookup; });
}

frmItemLookup::frmItemLookup(QWidget* parent)
    : QDialog(parent), d(std::make_unique<Impl>()), ui(std::make_unique<Ui::frmItemLookup>()) {
    ui->setupUi(this);
    lookup::wireLookupDialog(
        this, controls(), [this] { cmdSearch_Click(); },
        [this](int index) { cmdOptions_Click(index); });
    // The name and description tell products apart: they take the room the others leave.
    ui->grdLookup->setFillColumns({1, 2});
}

// Defined here because unique_ptr needs the complete Impl and Ui types to delete them, and the
// header just declares them.
frmItemLookup::~frmItemLookup() = default;

void frmItemLookup::setSearchString(const QString& value) {
    d->searchString = value;
}
QString frmItemLookup::SearchString() const {
    return d->searchString;
}
void frmItemLookup::setLocationName(const QString& value) {
    d->locationName = value;
}
void frmItemLookup::setLocationCode(const QString& value) {
    d->locationCode = value;
}

void frmItemLookup::setLookupType(int32_t value) {
    // Checked before the narrowing cast: 32767 is stored, 32768 raises Overflow.
    if (value < INT16_MIN || value > INT16_MAX)
        throw platform::Error::standard(platform::Error::Overflow, "frmItemLookup");
    d->lookupType = int16_t(value);
}

bool frmItemLookup::isLoaded() const {
    return d->loaded;
}

void frmItemLookup::Load() {
    // Search sets this flag but does not clear it, so without the reset a single match from an
    // earlier use would still count.
    blnExactMatch = false;
    gLookupResult = QString();
    d->choice.reset();
    // The location is the same from product to product; its box needs no new text layout.
    if (ui->txtLocation->text() != d->locationName) ui->txtLocation->setText(d->locationName);
    ui->txtSearch->setText(d->searchString);
    // Set before the search and kept even if it fails, so a following ShowModal shows the outcome
    // and does not search again.
    d->loaded = true;
    Search(d->searchString);
}

std::optional<QString> frmItemLookup::ShowModal() {
    if (!d->loaded) Load();
    exec();
    // Select and cancel have already unloaded the dialog; this covers a close by another way. The
    // choice outlives Unload, since Load is what resets it.
    if (d->loaded) Unload();
    return d->choice;
}

void frmItemLookup::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Binds the held-back row before the widths are measured; the exchange leaves unbound empty,
    // so the row is bound once.
    if (d->unbound.isOpen()) bindGrid(std::exchange(d->unbound, {}));
    fitWidthToColumns();
    // Each showing starts at the first control of the tab order that can take the focus.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->grdLookup, ui->cmdOptions_1,
                                                      ui->cmdOptions_0, ui->txtSearch}) {
        // After a search without rows the grid has no tab stop and Select is disabled, so the
        // focus passes on to the closing button.
        if (w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

void frmItemLookup::Unload() {
    hide();
    // Drops the remembered focus, so that showEvent decides afresh where the next showing starts.
    if (QWidget* f = focusWidget()) f->clearFocus();
    ui->grdLookup->setRecordSet({}); // releases the result set
    d->unbound = {};
    d->loaded = false;
}

// Does not call QDialog::reject: hiding the dialog in Unload is what ends exec().
void frmItemLookup::reject() {
    cmdOptions_Click(0);
}

lookup::LookupControls frmItemLookup::controls() const {
    // The order must follow the fields of LookupControls. Swapping the two option buttons would
    // compile and exchange their roles.
    return {ui->txtSearch,    ui->cmdSearch,    ui->grdLookup,
            ui->cmdOptions_0, ui->cmdOptions_1, ui->lblNoRows};
}

void frmItemLookup::setGridReachable(bool reachable) {
    ui->grdLookup->setTabStop(reachable);
    ui->cmdOptions_1->setEnabled(reachable);
}

bool frmItemLookup::Search(const QString& text) {
    // Declared outside the try block so that the handler can tell a failed search from an error
    // after rows were found; in the second case the grid stays reachable and the result is true.
    bool result = false;
    try {
        const lookup::Statement statement = lookup::itemSearchStatement(d->locationCode, text);
        ui->grdLookup->setRecordSet({});
        d->unbound = {};
        platform::db::Connection& connection = HostConnection::SQLConnection();
        // A code finds one product through its index; a cursor would be planned for order.
        const platform::db::RecordSet rs =
            statement.broad ? connection.queryPaged(statement.text, statement.params)
                            : connection.query(statement.text, statement.params);
        // Asking for one row and then for two separates none, single and several without counting
        // a large result.
        if (!rs.hasAtLeast(1)) {
            setGridReachable(false);
            lookup::showNoRows(this, controls(), lookup::noRowsText("No product found", text));
            return false;
        }
        lookup::showNoRows(this, controls(), {});
        const bool single = !rs.hasAtLeast(2);
        if (single) {
            blnExactMatch = true;
            d->searchString = platform::nullTo(rs.field("Code"), QString()).toText();
        }
        result = true;
        setGridReachable(true);
        // A single row found while visible is bound at once, because no showEvent will follow to
        // do it.
        if (single && !isVisible())
            d->unbound = rs;
        else
            bindGrid(rs);
    } catch (const platform::Error& e) {
        if (!result) setGridReachable(false);
        MessageBox::show(e.description(), MessageBox::OK, MessageBox::NoIcon);
    }
    return result;
}

void frmItemLookup::bindGrid(const platform::db::RecordSet& rs) {
    // Binding comes first: the widths apply to the new result's columns, and the blind count step
    // looks for "OnHand" among its headers.
    ui->grdLookup->setRecordSet(rs);
    static const int widths[] = {1000, 3000, 2000, 3000, 2000, 2000};
    for (int c = 0; c < 6; ++c)
        ui->grdLookup->setColumnWidthTwips(c, widths[c]);
    lookup::hideComputerCountInBlindCount(*ui->grdLookup);
}

void frmItemLookup::fitWidthToColumns() {
    // Wide enough for every column at its width and for the names and descriptions of the
    // first rows in full, within the screen.
    constexpr int kRowsMeasured = 50;
    constexpr int kCellPadding = 12;
    platform::forms::RecordGrid* grid = ui->grdLookup;
    int wanted = grid->widthForColumns();
    const int rows = std::min(grid->recordSetModel()->rowCount(), kRowsMeasured);
    for (int column : {1, 2}) {
        if (column >= grid->recordSetModel()->columnCount()) continue;
        int widest = 0;
        for (int row = 0; row < rows; ++row)
            widest =
                std::max(widest, grid->fontMetrics().horizontalAdvance(grid->text(row, column)));
        grid->setWantedWidth(column, widest + kCellPadding);
        // Adds just what the column needs beyond its least width: with a least width of 200 and
        // text 250 wide, 262 is wanted and 62 is added.
        wanted += std::max(0, widest + kCellPadding - grid->leastWidth(column));
    }
    const int besideGrid = width() - grid->width();
    // With a 700 wide dialog around a 660 wide grid, 40 lies beside the grid; 800 wanted gives
    // 840, cut to the screen's width if that is less. Apart from that cut the dialog does not
    // shrink.
    int target = std::max(width(), wanted + besideGrid);
    const QScreen* s = screen();
    const QRect room = s ? s->availableGeometry() : QRect();
    if (s) target = std::min(target, room.width());
    if (target == width()) return;
    resize(target, height());
    // Shifts the dialog left when growing pushed it past the right edge, but not beyond the
    // screen's left edge.
    if (s && frameGeometry().right() > room.right())
        move(std::max(room.left(), room.right() - frameGeometry().width()), y());
}

void frmItemLookup::cmdSearch_Click() {
    if (Search(ui->txtSearch->text()))
        ui->grdLookup->setFocus(Qt::OtherFocusReason);
    else
        ui->txtSearch->setFocus(Qt::OtherFocusReason);
}

void frmItemLookup::cmdOptions_Click(int index) {
    if (index == 1) {
        // The code is in column 0 here. It must be read before Unload empties the grid; for index
        // 0 the choice stays empty, as Load left it.
        d->choice = ui->grdLookup->text(ui->grdLookup->currentRow(), 0);
        gLookupResult = *d->choice;
    }
    Unload();
}

} // namespace countwell
