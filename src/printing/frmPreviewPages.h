#pragma once

#include "printing/ReportDocument.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <list>
#include <memory>

namespace Gobelinox::Print {

class PagePainter;

// The preview's page view: one page of the document at a time, on a grey ground with a shadow, scrolled within
// the page and on onto the next or previous page at its bottom or top. Only the page in view is ever drawn, and
// the last few drawn are kept as pictures for the zoom they were drawn at, so a document of 30,000 pages opens
// as fast as one of three and jumps to its last page at once.
class PreviewPages : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class Edge
    {
        Top,
        Bottom,
        Keep,
    };

    explicit PreviewPages(QWidget* parent = nullptr);
    ~PreviewPages() override;

    // The document stays the caller's and must outlive the view or be replaced first.
    void setDocument(const Document* document);
    const Document* document() const { return m_document; }
    int pageCount() const { return m_document ? m_document->pageCount() : 0; }

    int page() const { return m_page; } // from 1; 0 without pages
    void setPage(int page, Edge edge = Edge::Top);

    double zoom() const { return m_zoom; } // percent of the paper's own size
    void setZoom(double percent);
    static constexpr double minimumZoom = 10;
    static constexpr double maximumZoom = 500;
    static constexpr double zoomStep = 10;
    // The zooms that fit the page's width, or the whole page, into the view.
    double pageWidthZoom() const;
    double wholePageZoom() const;

    // Scrolling as the keys do it; the vertical ones go on to the neighbouring page at an edge.
    void scrollSteps(int steps);   // down when positive; one step is the scroll bar's single step
    void scrollColumns(int steps); // right when positive
    void pageDown();
    void pageUp();
    void toTop();
    void toBottom();

    // How many page pictures were drawn so far: the view draws only what it shows.
    int pagesDrawn() const { return m_pagesDrawn; }

signals:
    void pageChanged(int page);
    void zoomChanged(double percent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Cached
    {
        int page = 0;
        double zoom = 0;
        QImage picture;
    };

    double dotsPerInch() const; // at the current zoom
    QSize pagePixels(int page) const;
    int margin() const;
    QSize contentSize() const;
    void updateScrollBars();
    const QImage* pictureOf(int page);

    const Document* m_document = nullptr;
    int m_page = 0;
    double m_zoom = 100;
    int m_pagesDrawn = 0;
    std::list<Cached> m_cache;              // most recent first
    std::unique_ptr<PagePainter> m_painter; // its fonts are made for one zoom
    double m_painterDpi = 0;
};

} // namespace Gobelinox::Print
