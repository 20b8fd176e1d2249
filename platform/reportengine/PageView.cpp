/*
 * Shows a page by asking the RenderJob to paint it inside paintEvent; the setters store state and
 * schedule a repaint or resize.
 */
#include "platform/reportengine/PageView.h"

#include "platform/reportengine/RenderJob.h"

#include <QPainter>

namespace platform::report {

PageView::PageView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pageView"));
    // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageView::setJob(std::shared_ptr<RenderJob> job) {
    m_job = std::move(job);
    update();
}

void PageView::setPage(int index) {
    // The index is stored unchecked; paintEvent compares it with the job's page count and leaves
    // the sheet blank if it is out of range.
    m_page = index;
    update();
}

void PageView::setScale(double pixelsPerPoint) {
    m_scale = pixelsPerPoint;
    resize(sizeHint());
    update();
}

void PageView::setPageSize(QSizeF points) {
    m_points = points;
    resize(sizeHint());
}

QSize PageView::sizeHint() const {
    // 595 x 842 points at scale 1.5 give 916 x 1287 pixels, fractions cut.
    return QSize(int(m_points.width() * m_scale) + 2 * Desk,
                 int(m_points.height() * m_scale) + 2 * Desk);
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Dark));
    const QRectF sheet(Desk, Desk, m_points.width() * m_scale, m_points.height() * m_scale);
    p.fillRect(sheet.translated(3, 3), QColor(0, 0, 0, 60));
    p.fillRect(sheet, Qt::white);
    if (!m_job || m_page < 0 || m_page >= m_job->pageCount()) return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setClipRect(sheet);
    m_job->paintPage(p, m_page, sheet.topLeft(), m_scale);
}

} // namespace platform::report
