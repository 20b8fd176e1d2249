#pragma once

#include <QWidget>
#include <memory>

namespace platform::report {

class RenderJob;

// Shows one page of a rendering on a grey desk, at a given scale. Only the page shown
// is ever painted, however long the report.
class PageView : public QWidget {
    Q_OBJECT
public:
    static constexpr int Desk = 12; // pixels of desk around the page

    explicit PageView(QWidget* parent = nullptr);

    void setJob(std::shared_ptr<RenderJob> job);
    void setPage(int index); // 0-based
    void setScale(double pixelsPerPoint);
    void setPageSize(QSizeF points);
    int page() const { return m_page; }
    double scale() const { return m_scale; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<RenderJob> m_job;
    int m_page = 0;
    double m_scale = 1.0;
    QSizeF m_points{595, 842};
};

} // namespace platform::report
