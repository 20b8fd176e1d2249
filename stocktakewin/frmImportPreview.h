#pragma once

#include "stocktake/SheetImport.h"

#include <QDialog>
#include <memory>

class QSortFilterProxyModel;

namespace Ui {
class frmImportPreview;
}

namespace countwell::stocktakewin {

class ImportPreviewModel;

// "Import Counted Sheet": what a counted sheet holds before anything of it is recorded,
// as countwell-count import previews it: each line good, held for a recount, already
// posted or refused with its reason, the figure its posting makes, and the tally. The
// clerk records the lines that are not refused, or cancels and nothing is recorded. Enter
// alone cancels: a scanner's Enter never records a sheet.
class frmImportPreview : public QDialog {
    Q_OBJECT
public:
    explicit frmImportPreview(QWidget* parent = nullptr);
    ~frmImportPreview() override;

    // fileName: the file's name as the heading says it. True when the clerk chose to record.
    bool ShowModal(const QString& fileName, const stocktake::ImportCheck& check, bool blind);

private:
    std::unique_ptr<Ui::frmImportPreview> ui;
    ImportPreviewModel* m_lines;
    QSortFilterProxyModel* m_sorted;
};

// The tally of a checked sheet, as the preview and the window's status say it.
struct ImportTally {
    int lines = 0, good = 0, refused = 0, held = 0, already = 0, over = 0, under = 0;
    double net = 0;
};
ImportTally tallyOf(const std::vector<stocktake::CheckedLine>& lines);

} // namespace countwell::stocktakewin
