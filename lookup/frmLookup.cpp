/*
 * Runs the code list dialog, whose type decides the caption, the statement and the column that a
 * single match hands back. Type and search text must be set before Load, which resets the outcome
 * and searches while hidden. The caller then takes a single match from SearchString, or calls
 * ShowModal and gets the selected code. Unlike the product search, it binds each result to the
 * grid at once and keeps the keyboard in the search box, with the Down key leading into the grid.
 */
#include "lookup/frmLookup.h"
#include "ui_frmLookup.h"

#include "host/Context.h"
#include "host/HostConnection.h"
#include "lookup/LookupLists.h"
#include "lookup/LookupLook.h"
#include "platform/db/Connection.h"
#include "platform/forms/ApplicationScope.h"
#include "platform/forms/MessageBox.h"
#include "platform/value/Error.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace countwell {

using platform::forms::MessageBox;

struct frmLookup::Impl {
    int16_t lookupType = 0;
    QString searchString;
    bool loaded = false;
    // Empty means closed without Select, which differs from a selected row whose code is an empty
    // text.
    std::optional<QString> choice; // Select's, since the last load
};

frmLookup& frmLookup::instance() {
    static QPointer<frmLookup> shared;
    return platform::forms::applicationWide(shared, [] { return new frmLookup; });
}

frmLookup::frmLookup(QWidget* parent)
    : QDialog(parent), d(std::make_unique<Impl>()), ui(std::make_unique<Ui::frmLookup>()) {
    ui->setupUi(this);
    lookup::wireLookupDialog(
        this, controls(), [this] { cmdSearch_Click(); },
        [this](int index) { cmdOptions_Click(index); });
    // Lets eventFilter see the search box's keys before the box does.
    ui->txtSearch->installEventFilter(this);
}

frmLookup::~frmLookup() = default;

void frmLookup::setSearchString(const QString& value) {
    d->searchString = value;
}
QString frmLookup::SearchString() const {
    return d->searchString;
}

void frmLookup::setLookupType(int32_t value) {
    // The range is tested on the 32-bit value; after the cast 65537 would pass for type 1.
    if (value < INT16_MIN || value > INT16_MAX)
        throw platform::Error::standard(platform::Error::Overflow, "frmLookup");
    d->lookupType = int16_t(value);
}

bool frmLookup::isLoaded() const {
    return d->loaded;
}

void frmLookup::Load() {
    blnExactMatch = false;
    gLookupResult = QString();
    d->choice.reset();
    // A type without a list gives an empty title here, and the search below then shows the error
    // that names the type.
    setWindowTitle(lookup::lookupCaption(d->lookupType));
    ui->txtSearch->setText(d->searchString);
    // Search shows platform errors itself, so the dialog counts as loaded even when its first
    // search failed, and ShowModal does not repeat it.
    d->loaded = true;
    Search(d->searchString);
}

std::optional<QString> frmLookup::ShowModal() {
    if (!d->loaded) Load();
    ui->txtSearch->setFocus(Qt::ActiveWindowFocusReason);
    exec();
    // Both buttons and Escape unload on their own, so this acts when the dialog was closed in
    // another way. The choice is still there, as Unload does not touch it.
    if (d->loaded) Unload();
    return d->choice;
}

void frmLookup::Unload() {
    hide();
    // The choice and SearchString are kept as text of their own, so they remain readable once the
    // rows are gone.
    ui->grdLookup->setRecordSet({}); // releases the result set
    d->loaded = false;
}

void frmLookup::reject() {
    // Escape takes the cancel path, so the rows are released as well; hiding the dialog there ends
    // exec().
    cmdOptions_Click(0);
}

bool frmLookup::event(QEvent* e) {
    // Coming back from another window puts the focus in the search box again, even if it was in
    // the grid before. The event still goes on to QDialog.
    if (e->type() == QEvent::WindowActivate && d->loaded)
        ui->txtSearch->setFocus(Qt::ActiveWindowFocusReason);
    return QDialog::event(e);
}

bool frmLookup::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ui->txtSearch && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Down) {
        ui->grdLookup->setFocus(Qt::OtherFocusReason);
        // The key is consumed: it moves the focus and does not also move the grid's current row.
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

lookup::LookupControls frmLookup::controls() const {
    return {ui->txtSearch,    ui->cmdSearch,    ui->grdLookup,
            ui->cmdOptions_0, ui->cmdOptions_1, ui->lblNoRows};
}

void frmLookup::setGridReachable(bool reachable) {
    ui->grdLookup->setTabStop(reachable);
    ui->cmdOptions_1->setEnabled(reachable);
}

bool frmLookup::Search(const QString& text) {
    bool result = false;
    try {
        // Emptied before the statement is built, so a type without a list or a failed query does
        // not leave the previous rows on view.
        ui->grdLookup->setRecordSet({});
        const lookup::Statement statement = lookup::lookupStatement(d->lookupType, text);
        const platform::db::RecordSet rs =
            HostConnection::SQLConnection().query(statement.text, statement.params);
        if (rs.hasAtLeast(1)) {
            if (!rs.hasAtLeast(2)) {
                blnExactMatch = true;
                // The list cannot be null here, since lookupStatement has already thrown for an
                // unknown type. The name is "CardTypeID" for type 5 and "Code" for the others.
                const char* code = lookup::lookupList(d->lookupType)->codeColumn;
                d->searchString = platform::nullTo(rs.field(code), QString()).toText();
            }
            result = true;
        }
        setGridReachable(result);
        lookup::showNoRows(this, controls(),
                           result ? QString() : lookup::noRowsText("Nothing found", text));
        // An empty result is bound too, after the message and the reachability are set.
        ui->grdLookup->setRecordSet(rs);
        // Twips are twentieths of a point, so 5000 is 250 points, about 3.5 inches.
        ui->grdLookup->setColumnWidthTwips(0, 5000);
    } catch (const platform::Error& e) {
        if (!result) setGridReachable(false);
        MessageBox::show(e.description(), MessageBox::OK, MessageBox::NoIcon);
    }
    return result;
}

void frmLookup::cmdSearch_Click() {
    // With rows the focus goes to the grid, ready for a selection; without, it returns to the text
    // to be corrected.
    if (Search(ui->txtSearch->text()))
        ui->grdLookup->setFocus(Qt::OtherFocusReason);
    else
        ui->txtSearch->setFocus(Qt::OtherFocusReason);
}

void frmLookup::cmdOptions_Click(int index) {
    if (index == 1) {
        // The code is the second column of every list.
        platform::forms::RecordGrid* grid = ui->grdLookup;
        const int row = grid->currentRow();
        grid->setCurrentIndex(grid->model()->index(row, 1));
        // Read by position, while a single match is read by column name, so a new list must keep
        // its code second for both ways to agree. It also has to happen before Unload clears the
        // grid.
        d->choice = grid->text(row, 1);
        gLookupResult = *d->choice;
    }
    Unload();
}

} // namespace countwell
