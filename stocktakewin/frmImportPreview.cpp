/*
 * Shows the result of an import's check and asks whether to record it; the dialog itself records
 * nothing. The constructor wires the grid once, with the lines passing from ImportPreviewModel
 * through a proxy that sorts and filters them. ShowModal then fills model, labels and buttons for
 * one file, runs the dialog and returns the answer. The totals come from tallyOf over the checked
 * lines, so sorting or filtering the grid doesn't change them.
 */
#include "stocktakewin/frmImportPreview.h"

#include "platform/forms/FocusRing.h"
#include "stocktakewin/ImportPreviewModel.h"
#include "stocktakewin/StockTakeLineModel.h"
#include "ui_frmImportPreview.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSortFilterProxyModel>

namespace countwell::stocktakewin {

using Status = stocktake::CheckedLine::Status;

// Puts each line under one status only. Inside the switch, continue moves on to the next line
// while break leaves just the switch, so only good lines reach the sums at the end. Three good
// lines with differences of 2, 0 and -1 give good 3, over 1 and under 1.
ImportTally tallyOf(const std::vector<stocktake::CheckedLine>& lines) {
    ImportTally t;
    for (const stocktake::CheckedLine& l : lines) {
        ++t.lines;
        switch (l.status) {
        case Status::Refused:
            ++t.refused;
            continue;
        case Status::AlreadyPosted:
        case Status::Posted:
            ++t.already;
            continue;
        case Status::Held:
            ++t.held;
            continue;
        case Status::Good:
            break;
        }
        ++t.good;
        t.over += l.difference() > 0 ? 1 : 0;
        t.under += l.difference() < 0 ? 1 : 0;
        t.net += l.differenceValue();
    }
    return t;
}

// Both models have the dialog as parent, and Qt deletes them with it.
frmImportPreview::frmImportPreview(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmImportPreview>()),
      m_lines(new ImportPreviewModel(this)), m_sorted(new QSortFilterProxyModel(this)) {
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    m_sorted->setSourceModel(m_lines);
    m_sorted->setSortRole(ImportPreviewModel::SortRole);
    m_sorted->setFilterKeyColumn(ImportPreviewModel::Result);
    // Must come before the header and selection set-up below: the header has no sections to size
    // until there is a model, and setModel() gives the grid a new selection model, which would
    // lose an earlier connection.
    ui->grdPreview->setModel(m_sorted);
    ui->grdPreview->verticalHeader()->setVisible(false);
    ui->grdPreview->verticalHeader()->setDefaultSectionSize(ui->grdPreview->fontMetrics().height() +
                                                            8);
    QHeaderView* header = ui->grdPreview->horizontalHeader();
    header->setHighlightSections(false);
    header->setSortIndicatorShown(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Set after the general mode, which applies to all sections and would otherwise undo the
    // stretch.
    header->setSectionResizeMode(ImportPreviewModel::Reason, QHeaderView::Stretch);
    header->resizeSection(ImportPreviewModel::Line, 44);
    header->resizeSection(ImportPreviewModel::Code, 80);
    header->resizeSection(ImportPreviewModel::Name, 150);
    // Figures need little room; their captions show whole.
    for (int column :
         {ImportPreviewModel::Computer, ImportPreviewModel::Counted, ImportPreviewModel::Since,
          ImportPreviewModel::ToPost, ImportPreviewModel::Difference, ImportPreviewModel::Value})
        header->resizeSection(column, std::max(64, header->sectionSizeHint(column)));
    header->resizeSection(ImportPreviewModel::Result, 96);
    ui->grdPreview->sortByColumn(ImportPreviewModel::Line, Qt::AscendingOrder);

    ui->lblFile->setAccessibleName(tr("File"));
    ui->lblLine->setAccessibleName(tr("Line"));
    // The line in hand in full: its name and reason are cut by their columns.
    connect(ui->grdPreview->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The grid's index belongs to the proxy, so its row must be mapped back before the
                // source model is asked. With no current line the row is -1, at() gives empty
                // strings, and the label is cleared.
                const int row = m_sorted->mapToSource(current).row();
                const auto at = [this, row](int column) {
                    return m_lines->index(row, column).data().toString();
                };
                const QString reason = at(ImportPreviewModel::Reason);
                // Trimmed because a line without a name would leave a blank after its code.
                const QString product =
                    QStringLiteral("%1 %2")
                        .arg(at(ImportPreviewModel::Code), at(ImportPreviewModel::Name))
                        .trimmed();
                // All four values go into one arg() call, which fills the places in a single pass;
                // a "%1" inside a product name is left as it is.
                const QString text =
                    row < 0
                        ? QString()
                        : tr("Line %1, %2: %3%4")
                              .arg(at(ImportPreviewModel::Line), product,
                                   at(ImportPreviewModel::Result),
                                   reason.isEmpty() ? QString() : QStringLiteral(", ") + reason);
                ui->lblLine->setText(text);
                ui->lblLine->setAccessibleDescription(text);
            });
    ui->lblTally->setAccessibleName(tr("Tally"));
    // Enter cancels; recording takes Record's own key or a press on it.
    ui->cmdCancel->setDefault(true);
    // Push buttons in a dialog are auto-default unless told otherwise, and this one would take
    // over Enter as soon as it had the focus.
    ui->cmdRecord->setAutoDefault(false);
    platform::forms::FocusRing::install(this);
    // The pattern must match what resultText() gives, so the word is translated in
    // ImportPreviewModel's context and anchored at both ends. An empty pattern lets every line
    // through.
    connect(ui->chkRefusedOnly, &QCheckBox::toggled, this, [this](bool only) {
        m_sorted->setFilterRegularExpression(
            only ? QStringLiteral("^%1$").arg(ImportPreviewModel::tr("Refused")) : QString());
    });
    connect(ui->cmdRecord, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because destroying the unique_ptr needs the complete Ui class, which
// ui_frmImportPreview.h supplies.
frmImportPreview::~frmImportPreview() = default;

// Returns true only if the user chose to record and there is something to record; the recording is
// up to the caller.
bool frmImportPreview::ShowModal(const QString& fileName, const stocktake::ImportCheck& check,
                                 bool blind) {
    m_lines->setLines(check.lines, blind);
    // Sets each column both ways, so a blind count leaves nothing hidden for a later open one. The
    // model withholds the values in any case; this removes the empty columns.
    for (int column = 0; column < ImportPreviewModel::ColumnCount; ++column)
        ui->grdPreview->setColumnHidden(column,
                                        blind && ImportPreviewModel::isHiddenInBlind(column));
    // Clearing the box also lifts a filter left from an earlier showing, through its toggled
    // signal.
    ui->chkRefusedOnly->setChecked(false);

    // The check may have found no stock-take, and the number is then empty.
    const QString number = check.run.document ? check.run.document->number : QString();
    const QString file = tr("%1 (%2), for stock-take %3; nothing of it is recorded yet.")
                             .arg(fileName, check.content.encoding, number);
    ui->lblFile->setText(file);
    ui->lblFile->setAccessibleDescription(file);

    const ImportTally t = tallyOf(check.lines);
    QString tally =
        tr("%n line(s): %1 good, %2 refused, %3 to recount, %4 posted already.", nullptr, t.lines)
            .arg(t.good)
            .arg(t.refused)
            .arg(t.held)
            .arg(t.already);
    // A blind count shows no figure that gives the computer count away.
    if (!blind)
        tally +=
            QLatin1Char(' ') +
            tr("Over: %1, under: %2, net value %3.").arg(t.over).arg(t.under).arg(moneyText(t.net));
    tally += QLatin1Char(' ') + tr("%n product(s) of the stock-take not counted yet.", nullptr,
                                   int(check.uncounted.size()));
    ui->lblTally->setText(tally);
    ui->lblTally->setAccessibleDescription(tally);
    ui->grdPreview->setAccessibleDescription(tally);

    // Held lines are recorded along with the good ones; refused and already posted lines are not.
    // Of 10 lines with 6 good, 1 held, 2 refused and 1 posted, the button offers 7.
    const int recorded = t.good + t.held;
    ui->cmdRecord->setText(tr("&Record %n Line(s)", nullptr, recorded));
    ui->cmdRecord->setEnabled(recorded > 0);
    ui->cmdRecord->setAccessibleDescription(
        t.refused ? tr("The %n refused line(s) are left out.", nullptr, t.refused) : QString());
    ui->chkRefusedOnly->setEnabled(t.refused > 0);
    // Making the first shown line current also fills lblLine, through the connection made in the
    // constructor. The Code column is used because a blind count doesn't hide it.
    if (m_sorted->rowCount() > 0)
        ui->grdPreview->setCurrentIndex(m_sorted->index(0, ImportPreviewModel::Code));
    ui->grdPreview->setFocus(Qt::OtherFocusReason);
    return exec() == QDialog::Accepted && recorded > 0;
}

} // namespace countwell::stocktakewin
