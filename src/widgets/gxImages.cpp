/*
 * Prepares a window's background in pixmaps and draws two pictures with QPainter. A change of
 * picture, stretch or alignment makes rebuild() compose a white screen-sized bitmap and derive the
 * canvas from it, and painting then just copies from the canvas. The two free functions place
 * their shapes by fractions of the requested size, so the drawings scale with it.
 */
#include "widgets/gxImages.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QWidget>

TgxBackgroundImage::TgxBackgroundImage(QWidget* owner) : QObject(owner), m_owner(owner) {}

void TgxBackgroundImage::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    rebuild();
}

void TgxBackgroundImage::setStretch(bool stretch)
{
    m_stretch = stretch;
    rebuild();
}

void TgxBackgroundImage::setAlignToClient(bool align)
{
    m_alignToClient = align;
    rebuild();
}

void TgxBackgroundImage::rebuild()
{
    // Falls back from the owner's screen to the primary one, and to 1024 by 768 when there is no
    // screen at all.
    QScreen* screen = m_owner && m_owner->screen() ? m_owner->screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->size() : QSize(1024, 768);
    m_bitmap = QPixmap(screenSize);
    m_bitmap.fill(Qt::white);
    if (!m_picture.isNull()) {
        // This painter ends with the block, before the finished bitmap is read for the canvas.
        QPainter p(&m_bitmap);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (m_stretch)
            p.drawPixmap(QRect(QPoint(0, 0), screenSize), m_picture);
        else
            p.drawPixmap(0, 0, m_picture);
    }
    if (m_alignToClient && m_owner) {
        // Takes the owner's size at the time of this call, at least 1 by 1 because a painter
        // cannot begin on an empty pixmap. The whole bitmap is then scaled into it, without regard
        // to its proportions.
        m_canvas = QPixmap(m_owner->size().expandedTo(QSize(1, 1)));
        QPainter p(&m_canvas);
        p.drawPixmap(m_canvas.rect(), m_bitmap);
    } else {
        m_canvas = m_bitmap;
    }
    if (m_owner)
        m_owner->update();
}

void TgxBackgroundImage::UpdateBackgroundImage(QPainter& painter)
{
    if (!m_owner || m_canvas.isNull())
        return;
    const QRect client = m_owner->rect();
    painter.drawPixmap(client, m_canvas, client);
}

QPixmap makeBackgroundPicture(const QSize& size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();

    // A summer sky over green hills with a show tent and a resting rabbit in the grass.
    QLinearGradient sky(0, 0, 0, h * 0.6);
    sky.setColorAt(0, QColor(0x7f, 0xb6, 0xe6));
    sky.setColorAt(1, QColor(0xdd, 0xee, 0xf8));
    // Covers the whole pixmap, which starts uninitialised; below 60 % of the height the gradient
    // goes on in its last colour.
    p.fillRect(QRectF(0, 0, w, h), sky);

    QRadialGradient sun(QPointF(w * 0.82, h * 0.16), h * 0.12);
    sun.setColorAt(0, QColor(0xff, 0xf6, 0xc8));
    sun.setColorAt(1, QColor(0xff, 0xf6, 0xc8, 0));
    // Stays in force for the shapes that follow, so they are filled without an outline.
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(w * 0.82, h * 0.16), h * 0.12, h * 0.12);

    // The curve rises above baseY first and dips below it later. A phase of 0.05 puts the control
    // points at 0.30 and 0.50 of the width, -0.05 at 0.20 and 0.60, so the two hills do not run
    // parallel.
    auto hill = [&](qreal baseY, qreal amp, const QColor& top, const QColor& bottom, qreal phase) {
        QPainterPath path(QPointF(0, h));
        path.lineTo(0, baseY);
        path.cubicTo(w * (0.25 + phase), baseY - amp, w * (0.55 - phase), baseY + amp, w, baseY - amp * 0.4);
        path.lineTo(w, h);
        path.closeSubpath();
        QLinearGradient g(0, baseY - amp, 0, h);
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.setBrush(g);
        p.drawPath(path);
    };
    hill(h * 0.58, h * 0.08, QColor(0x8c, 0xc0, 0x6a), QColor(0x5d, 0x93, 0x46), 0.05);
    // Drawn second so that it covers the foot of the hill behind it.
    hill(h * 0.70, h * 0.06, QColor(0x6f, 0xab, 0x4f), QColor(0x3f, 0x74, 0x2f), -0.05);

    // The show tent.
    const QPointF tentBase(w * 0.66, h * 0.66);
    const qreal tw = w * 0.16;
    const qreal th = h * 0.14;
    p.setBrush(QColor(0xf4, 0xf1, 0xe8));
    p.drawRect(QRectF(tentBase.x() - tw / 2, tentBase.y() - th * 0.55, tw, th * 0.55));
    QPainterPath roof;
    // The eaves lie at 0.5 of the tent's height and the walls reach 0.55, so the roof overlaps
    // them and leaves no gap.
    roof.moveTo(tentBase.x() - tw * 0.58, tentBase.y() - th * 0.5);
    roof.lineTo(tentBase.x(), tentBase.y() - th * 1.05);
    roof.lineTo(tentBase.x() + tw * 0.58, tentBase.y() - th * 0.5);
    roof.closeSubpath();
    p.setBrush(QColor(0xb8, 0x32, 0x2e));
    p.drawPath(roof);
    p.setBrush(QColor(0x7a, 0x5a, 0x3a));
    p.drawRect(QRectF(tentBase.x() - tw * 0.08, tentBase.y() - th * 0.35, tw * 0.16, th * 0.35));

    // The rabbit: body, head, ears, tail.
    const QPointF body(w * 0.36, h * 0.80);
    const qreal r = h * 0.07;
    const QColor fur(0x8a, 0x6e, 0x55);
    p.setBrush(fur);
    p.drawEllipse(body, r * 1.5, r);
    p.drawEllipse(QPointF(body.x() + r * 1.35, body.y() - r * 0.65), r * 0.62, r * 0.55);
    p.save();
    // Moves the origin to the foot of the ears, so each one turns about that point. Rotations add
    // up: the first ear leans at -12 degrees, the second at -12 + 22 = 10.
    p.translate(body.x() + r * 1.3, body.y() - r * 1.05);
    p.rotate(-12);
    p.drawEllipse(QRectF(-r * 0.2, -r * 1.3, r * 0.34, r * 1.3));
    p.rotate(22);
    p.drawEllipse(QRectF(r * 0.05, -r * 1.2, r * 0.32, r * 1.2));
    p.restore();
    p.setBrush(QColor(0xf2, 0xee, 0xe6));
    p.drawEllipse(QPointF(body.x() - r * 1.45, body.y() - r * 0.2), r * 0.28, r * 0.28);
    p.setBrush(QColor(0x22, 0x22, 0x22));
    p.drawEllipse(QPointF(body.x() + r * 1.6, body.y() - r * 0.75), r * 0.07, r * 0.07);
    return pixmap;
}

QPixmap makeAssociationLogo(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1d, 0x4e, 0x2b), size * 0.06));
    p.setBrush(QColor(0xf7, 0xf3, 0xe3));
    // The pen straddles the outline: at size 100 the circle is inset by 5 and the pen is 6 wide,
    // so the ring ends 2 pixels from the edge, uncut.
    p.drawEllipse(QRectF(size * 0.05, size * 0.05, size * 0.9, size * 0.9));
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(int(size * 0.55));
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QStringLiteral("H"));
    return pixmap;
}
