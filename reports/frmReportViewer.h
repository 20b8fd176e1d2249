#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QFileDialog;

namespace platform::report {
class Report;
}

namespace Ui {
class frmReportViewer;
}

namespace countwell {

// Shows the report it is made for, prints it and exports gReport (the report prepared
// last) to a spreadsheet or a rich text file. A new window per report: set ShowGroupTree,
// then the caption (which loads the window and binds the viewer to its report), then show
// it. A window that cannot bind says why in a message box and unloads itself at once;
// unloading sets gReport to nothing, for every window that shares it. The window deletes itself
// when it is closed. When the window that owns it (the adjustment window) closes, the viewer stays
// open, and its report's temporary copy of the report file is removed.
class frmReportViewer : public QWidget {
    Q_OBJECT
public:
    explicit frmReportViewer(std::shared_ptr<platform::report::Report> report,
                             QWidget* owner = nullptr);
    ~frmReportViewer() override;

    // Read once, when the window loads: set it before the caption.
    void setShowGroupTree(bool blnNewValue);
    // Loads the window on first use.
    void setCaption(const QString& strNewValue);
    // Shown without waiting; nothing happens when the window has unloaded itself.
    void showNonModal();

    bool isLoaded() const { return m_loaded; }
    bool isUnloaded() const { return m_unloaded; }

    // Stands in for the export file dialog, for scripted runs and tests: it gets the
    // dialog set up (save mode, filter) and returns the file chosen, or empty text
    // for a cancelled dialog. Empty: the real dialog.
    using FileDialogResponder = std::function<QString(QFileDialog&)>;
    static void setFileDialogResponder(FileDialogResponder responder);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();
    void addToolbarCommands();
    void addCloseKeys();
    void placeControls();

    void cmdPrint_Click();
    void cmdMore_Click();
    void imgPrint_Click();
    void imgExcel_Click();
    void imgRTF_Click();

    bool printReport();
    QString askExportFile(const QString& filter, const QString& ending);
    void exportReport(const QString& filter, const QString& ending, int formatType);

    std::unique_ptr<Ui::frmReportViewer> ui;
    QFileDialog* dlgOpen;
    QAction* m_actMore = nullptr;
    std::shared_ptr<platform::report::Report> m_report; // until it is bound at load
    std::weak_ptr<platform::report::Report> m_shown;    // the report bound at load
    bool m_showGroupTree = false;
    bool m_loaded = false;
    bool m_unloaded = false;
};

} // namespace countwell
