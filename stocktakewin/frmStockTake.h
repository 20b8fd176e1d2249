#pragma once

#include "host/CountingOptions.h"
#include "stocktake/StockTake.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QFileDialog;
class QTimer;
class QSortFilterProxyModel;

namespace Ui {
class frmStockTake;
}

namespace countwell::stocktakewin {

class StockTakeLineModel;
class StockTakeListModel;
class frmImportPreview;
class frmNewStockTake;
class frmPostStockTake;

// "Stock-Take": the stock-takes of the user's locations; a new one with its snapshot; the
// counting of one by scan or by typing, from several workstations at once; its review,
// approval and posting. Everything is reached by the keyboard; a scanner's Enter finds the
// line of the code scanned, the count's Enter records it and goes back to the scan box.
class frmStockTake : public QDialog {
    Q_OBJECT
public:
    // The window, created on first use and reused while the application object lives.
    static frmStockTake& instance();

    // Runs the opening (its errors reach the caller and the window does not appear), shows
    // the window modally and returns when it has closed.
    void ShowModal();

    // A window of its own beside the shared one, shown without waiting: a second
    // workstation's window in one process, for tests. It logs its closing when it closes.
    explicit frmStockTake(QWidget* parent = nullptr);
    ~frmStockTake() override;
    void ShowModeless();

    // Reads the lines other workstations (or other programs) changed since the last read and
    // puts them in place, leaving the selection, the current line, the scroll position, the
    // focus and whatever is typed as they are. A timer calls it every few seconds while a
    // stock-take is shown; when the database does not answer it says so quietly beside the
    // grid and the next tick tries again.
    void RefreshChanges();
    // The timer's interval in milliseconds for windows shown from now on (0: no timer, for
    // tests that call RefreshChanges themselves).
    static void setRefreshInterval(int milliseconds);
    static constexpr int kDefaultRefreshInterval = 4000;

    // Stands in for the import's file dialog, for scripted runs and tests: it gets the dialog
    // set up and returns the file chosen, or empty text for a cancelled dialog. Empty: the
    // real dialog.
    using FileDialogResponder = std::function<QString(QFileDialog&)>;
    static void setFileDialogResponder(FileDialogResponder responder);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Load();
    void Unload();

    // The list.
    void RefreshList(const QString& select = {});
    const stocktake::Document* SelectedDocument() const;
    void OpenSelected();
    void NewStockTake();
    void CancelSelected();
    void UpdateListCommands();

    // One stock-take.
    void ShowDocument(const QString& number);
    void RefreshLines();
    void ShowHeader();
    void ShowLineFigures();
    void SetLinkProblem(const QString& problem);
    void ShowSummary();
    // The stock-take's own variance limit, else the workstation's; none: no limit.
    std::optional<double> VarianceLimit() const;
    QString VarianceLimitText() const;
    void UpdateCountCommands();
    void ScanEntered();
    void TakeLine(int row);
    void CountEntered();
    void ClearEntry();
    void ImportSheet();
    void PrintSheet();
    void Approve();
    void Post();
    void BackToList();

    // A count typed but not recorded goes only when the clerk says so (No is the default).
    bool MayDropTypedCount();
    void SetStatus(const QString& text);
    int ProxyRowOf(int modelRow) const;

    std::unique_ptr<Ui::frmStockTake> ui;
    StockTakeListModel* m_list;
    StockTakeLineModel* m_lines;
    QSortFilterProxyModel* m_sortedLines;
    frmNewStockTake* m_new = nullptr;
    frmImportPreview* m_preview = nullptr;
    frmPostStockTake* m_post = nullptr;
    CountingOptions m_counting;
    stocktake::Document m_document; // the one shown on the counting page
    stocktake::LinesMark m_mark;    // how far its lines are read
    QTimer* m_refresh;
    QString m_lineItem; // the line the count goes to; empty: none yet
    bool m_posting = false;
    bool m_stopRequested = false;
};

} // namespace countwell::stocktakewin
