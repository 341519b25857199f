#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>

class QPainter;
class QWidget;

// Paints a picture behind a window. The picture is drawn once into a screen-sized bitmap (stretched, or at
// the top-left corner), so that each paint only copies the owner's part of it.
class TgxBackgroundImage : public QObject
{
    Q_OBJECT

public:
    explicit TgxBackgroundImage(QWidget* owner);

    void setPicture(const QPixmap& picture);
    void setStretch(bool stretch);
    void setAlignToClient(bool align);
    bool stretch() const { return m_stretch; }
    bool alignToClient() const { return m_alignToClient; }

    // Copies the owner's client rectangle from the canvas onto the owner.
    void UpdateBackgroundImage(QPainter& painter);
    const QPixmap& canvas() const { return m_canvas; }

private:
    void rebuild();

    QPointer<QWidget> m_owner;
    QPixmap m_picture;
    QPixmap m_bitmap;
    QPixmap m_canvas;
    bool m_stretch = false;
    bool m_alignToClient = false;
};

// The program's own background picture and the association's small logo, drawn rather than stored.
QPixmap makeBackgroundPicture(const QSize& size);
QPixmap makeAssociationLogo(int size);
