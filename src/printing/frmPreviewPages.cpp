#include "printing/frmPreviewPages.h"

#include "printing/PagePainter.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace Gobelinox::Print {

namespace {

// Pictures kept: the page in view and its neighbours as the user pages back and forth.
constexpr std::size_t cachedPages = 3;
// A page drawn bigger than this (a high zoom) is painted straight into the view instead of being kept.
constexpr qint64 largestPicture = 32LL * 1024 * 1024;
constexpr int shadow = 4;

} // namespace

PreviewPages::PreviewPages(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("PreviewPages"));
    setFocusPolicy(Qt::StrongFocus);
    // The grey ground is painted with the page; the viewport need not clear itself first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

PreviewPages::~PreviewPages() = default;

void PreviewPages::setDocument(const Document* document)
{
    m_document = document;
    m_cache.clear();
    m_painter.reset();
    m_painterDpi = 0;
    m_page = pageCount() > 0 ? 1 : 0;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit pageChanged(m_page);
}

void PreviewPages::setPage(int page, Edge edge)
{
    if (pageCount() == 0)
        return;
    page = std::clamp(page, 1, pageCount());
    const bool changed = page != m_page;
    m_page = page;
    updateScrollBars();
    if (edge == Edge::Top)
        verticalScrollBar()->setValue(0);
    else if (edge == Edge::Bottom)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    viewport()->update();
    if (changed)
        emit pageChanged(m_page);
}

void PreviewPages::setZoom(double percent)
{
    percent = std::clamp(percent, minimumZoom, maximumZoom);
    if (std::abs(percent - m_zoom) < 1e-9)
        return;
    // The part of the page in view stays in view.
    const QScrollBar* v = verticalScrollBar();
    const double share = v->maximum() > 0 ? double(v->value()) / v->maximum() : 0;
    m_zoom = percent;
    updateScrollBars();
    verticalScrollBar()->setValue(int(std::lround(share * verticalScrollBar()->maximum())));
    viewport()->update();
    emit zoomChanged(m_zoom);
}

double PreviewPages::dotsPerInch() const { return logicalDpiX() * m_zoom / 100.0; }

QSize PreviewPages::pagePixels(int page) const
{
    if (!m_document || page < 1 || page > pageCount())
        return {};
    const Page& p = m_document->pages[std::size_t(page - 1)];
    const double dotsPerCm = dotsPerInch() / 2.54;
    return {int(std::lround(p.width * dotsPerCm)), int(std::lround(p.height * dotsPerCm))};
}

int PreviewPages::margin() const
{
    // Two per cent of the page's width around it, as the preview has always shown it.
    return std::max(4, int(std::lround(pagePixels(m_page).width() * 0.02)));
}

QSize PreviewPages::contentSize() const
{
    const QSize page = pagePixels(m_page);
    return {page.width() + 2 * margin() + shadow, page.height() + 2 * margin() + shadow};
}

void PreviewPages::updateScrollBars()
{
    // Worked out from the whole area rather than the viewport as it stands: a page that fits once both bars are
    // gone must not keep them because each one narrows the view enough to need the other.
    const QSize content = contentSize();
    const QSize full(width() - 2 * frameWidth(), height() - 2 * frameWidth());
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool vertical = content.height() > full.height();
    const bool horizontal = content.width() > full.width() - (vertical ? bar : 0);
    vertical = vertical || content.height() > full.height() - (horizontal ? bar : 0);
    const QSize view(full.width() - (vertical ? bar : 0), full.height() - (horizontal ? bar : 0));
    verticalScrollBar()->setRange(0, std::max(0, content.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
}

double PreviewPages::pageWidthZoom() const
{
    if (!m_document || m_page == 0)
        return m_zoom;
    const Page& p = m_document->pages[std::size_t(m_page - 1)];
    // The page and the margins of two per cent each side across the view, a pixel spare for rounding; a vertical
    // scroll bar takes its part of the width only when the page is then taller than the view.
    const double full = width() - 2 * frameWidth() - shadow - 1;
    const double fullHeight = height() - 2 * frameWidth() - shadow - 1;
    auto zoomFor = [&](double room) { return std::max(1.0, room) / 1.04 / (p.width / 2.54 * logicalDpiX()) * 100.0; };
    double zoom = zoomFor(full);
    if ((p.height + p.width * 0.04) / 2.54 * logicalDpiX() * zoom / 100.0 > fullHeight)
        zoom = zoomFor(full - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    return std::clamp(zoom, minimumZoom, maximumZoom);
}

double PreviewPages::wholePageZoom() const
{
    if (!m_document || m_page == 0)
        return m_zoom;
    const Page& p = m_document->pages[std::size_t(m_page - 1)];
    const double availableWidth = std::max(1, width() - 2 * frameWidth() - shadow - 1);
    const double availableHeight = std::max(1, height() - 2 * frameWidth() - shadow - 1);
    const double byWidth = availableWidth / (p.width / 2.54 * 1.04 * logicalDpiX());
    // The margin is a share of the width, so the height's room loses the same pixels.
    const double byHeight = availableHeight / ((p.height + p.width * 0.04) / 2.54 * logicalDpiX());
    return std::clamp(std::min(byWidth, byHeight) * 100.0, minimumZoom, maximumZoom);
}

void PreviewPages::scrollSteps(int steps)
{
    QScrollBar* v = verticalScrollBar();
    if (steps > 0 && v->value() >= v->maximum() && m_page < pageCount()) {
        setPage(m_page + 1, Edge::Top);
        return;
    }
    if (steps < 0 && v->value() <= 0 && m_page > 1) {
        setPage(m_page - 1, Edge::Bottom);
        return;
    }
    v->setValue(v->value() + steps * v->singleStep());
}

void PreviewPages::scrollColumns(int steps)
{
    QScrollBar* h = horizontalScrollBar();
    h->setValue(h->value() + steps * h->singleStep());
}

void PreviewPages::pageDown()
{
    QScrollBar* v = verticalScrollBar();
    if (v->value() >= v->maximum()) {
        if (m_page < pageCount())
            setPage(m_page + 1, Edge::Top);
        return;
    }
    v->setValue(v->value() + v->pageStep());
}

void PreviewPages::pageUp()
{
    QScrollBar* v = verticalScrollBar();
    if (v->value() <= 0) {
        if (m_page > 1)
            setPage(m_page - 1, Edge::Bottom);
        return;
    }
    v->setValue(v->value() - v->pageStep());
}

void PreviewPages::toTop() { verticalScrollBar()->setValue(0); }

void PreviewPages::toBottom() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }

const QImage* PreviewPages::pictureOf(int page)
{
    const double zoom = m_zoom;
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->page == page && it->zoom == zoom) {
            m_cache.splice(m_cache.begin(), m_cache, it);
            return &m_cache.front().picture;
        }
    }
    const QSize size = pagePixels(page);
    if (size.isEmpty() || qint64(size.width()) * size.height() * 4 > largestPicture)
        return nullptr;
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        if (!m_painter || m_painterDpi != dotsPerInch()) {
            m_painterDpi = dotsPerInch();
            m_painter = std::make_unique<PagePainter>(*m_document, m_painterDpi);
        }
        m_painter->paint(painter, page - 1);
    }
    ++m_pagesDrawn;
    m_cache.push_front({page, zoom, std::move(picture)});
    if (m_cache.size() > cachedPages)
        m_cache.pop_back();
    return &m_cache.front().picture;
}

void PreviewPages::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), QColor(128, 128, 128));
    if (!m_document || m_page == 0)
        return;
    const QSize page = pagePixels(m_page);
    const QSize content = contentSize();
    const QSize view = viewport()->size();
    // A page narrower or lower than the view sits in its middle.
    const int left =
        content.width() < view.width() ? (view.width() - content.width()) / 2 : -horizontalScrollBar()->value();
    const int top =
        content.height() < view.height() ? (view.height() - content.height()) / 2 : -verticalScrollBar()->value();
    const QRect paper(left + margin(), top + margin(), page.width(), page.height());
    painter.fillRect(paper.translated(shadow, shadow), QColor(64, 64, 64));
    if (const QImage* picture = pictureOf(m_page)) {
        painter.drawImage(paper.topLeft(), *picture);
    } else {
        painter.fillRect(paper, Qt::white);
        painter.setClipRect(paper);
        if (!m_painter || m_painterDpi != dotsPerInch()) {
            m_painterDpi = dotsPerInch();
            m_painter = std::make_unique<PagePainter>(*m_document, m_painterDpi);
        }
        m_painter->paint(painter, m_page - 1, paper.topLeft());
        ++m_pagesDrawn;
    }
    painter.setPen(QColor(0, 0, 0));
    painter.drawRect(paper.adjusted(0, 0, -1, -1));
}

void PreviewPages::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void PreviewPages::wheelEvent(QWheelEvent* event)
{
    // Ten steps a notch, on to the next page at the end of this one.
    const int notches = event->angleDelta().y() / 120;
    if (notches != 0)
        scrollSteps(-notches * 10);
    event->accept();
}

void PreviewPages::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown: pageDown(); break;
    case Qt::Key_PageUp: pageUp(); break;
    case Qt::Key_Home: toTop(); break;
    case Qt::Key_End: toBottom(); break;
    case Qt::Key_Down: scrollSteps(1); break;
    case Qt::Key_Up: scrollSteps(-1); break;
    case Qt::Key_Right: scrollColumns(1); break;
    case Qt::Key_Left: scrollColumns(-1); break;
    default: event->ignore(); return;
    }
    event->accept();
}

} // namespace Gobelinox::Print
