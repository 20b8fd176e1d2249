#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform::report {

class PageView;
class RenderJob;
class Report;

// The report viewer control: a page at a time with its own toolbar (first, previous,
// next and last page, "Page N of M", zoom, print) and, when enabled, a group tree
// whose entries jump to the page their group starts on. Rendering goes on in slices
// from the event loop, so the first page shows while the rest is laid out.
class ReportViewer : public QWidget {
    Q_OBJECT
public:
    enum ZoomLevel { PageWidth = 1, WholePage = 2 };

    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    void setReportSource(std::shared_ptr<Report> report);
    std::shared_ptr<Report> reportSource() const { return m_report; }

    // 1: the page's width fills the view; 2: the whole page shows; otherwise a percent
    // (10 to 400) of the page's real size.
    void Zoom(int level);
    int zoomLevel() const { return m_zoom; }
    double pixelsPerPoint() const;

    // Whether the group tree shows, and whether the user may show or hide it. With
    // both false there is neither a tree nor a way to open one.
    void setDisplayGroupTree(bool display);
    bool DisplayGroupTree() const { return m_displayTree; }
    void setEnableGroupTree(bool enable);
    bool EnableGroupTree() const { return m_enableTree; }

    // Starts rendering the report source and shows its first page. Throws
    // platform::Error when there is no report or it cannot be rendered.
    void ViewReport();

    // Asks for a printer (Qt's print dialog: a printer or a PDF file) and prints every
    // page, or the range chosen. Throws platform::Error when there is nothing to print.
    void PrintReport();
    // Prints on the given printer without asking; returns the pages printed.
    int PrintReport(QPrinter* printer);

    // Stands in for the print dialog, for scripted runs and tests: it gets the printer,
    // may set it up (e.g. a PDF file) and returns false to cancel. Empty: the dialog.
    using PrinterChoice = std::function<bool(QPrinter&)>;
    static void setPrinterChoiceResponder(PrinterChoice responder);

    int currentPage() const; // 1-based; 0 when nothing shows
    int pageCount() const;   // pages laid out so far
    bool isRenderingFinished() const;
    void showPage(int page); // 1-based, clamped

    std::shared_ptr<RenderJob> renderJob() const { return m_job; }

signals:
    void pageChanged(int page);
    void renderingFinished();
    void renderingFailed(const QString& description);
    void printed(int pages);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildToolbar();
    void updateScale();
    void updateControls();
    void updateGroupTree();
    void applyGroupTree();
    void onProgress();
    void onFailed(const QString& description);
    void detachJob();
    bool handleKey(QKeyEvent* event);

    std::shared_ptr<Report> m_report;
    std::shared_ptr<RenderJob> m_job;
    QMetaObject::Connection m_progress, m_finished, m_failed;
    int m_zoom = PageWidth;
    bool m_displayTree = false;
    bool m_enableTree = false;
    int m_page = 0; // 0-based
    qsizetype m_groupsShown = 0;
    QList<QTreeWidgetItem*> m_lastAtLevel;

    QToolBar* m_toolbar;
    QToolButton *m_first, *m_previous, *m_next, *m_last, *m_print, *m_treeButton;
    QLabel* m_pageLabel;
    QComboBox* m_zoomBox;
    QSplitter* m_splitter;
    QTreeWidget* m_tree;
    QScrollArea* m_scroll;
    PageView* m_view;
    QLabel* m_message;
};

} // namespace platform::report
