// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_box.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRectF>
#include <QRegion>
#include <QSizeF>

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    // every pixel is painted once, by paintEvent: Qt's fill of the background would be covered
    // at once by the picture, which usually fills the whole area
    setAttribute(Qt::WA_OpaquePaintEvent);
    // dead keys and compose sequences arrive as input method text
    setAttribute(Qt::WA_InputMethodEnabled);
}

void PictureBox::setPicture(const QImage &picture)
{
    // kept as it is, sharing the cache's pixels: setting another pixel ratio on it would copy a
    // cached picture at every key of a scaled window
    shown = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // the picture's pixels are the screen's, also where Qt scales the window
    const qreal ratio = devicePixelRatioF();
    const QRectF target(QPointF(0, 0), QSizeF(shown.size()) / ratio);
    const QRect covered = rect().intersected(target.toAlignedRect());
    const QRegion uncovered = event->region() - covered;
    if (!uncovered.isEmpty()) {
        painter.setClipRegion(uncovered);
        painter.fillRect(rect(), palette().brush(backgroundRole()));
        painter.setClipping(false);
    }
    if (qFuzzyCompare(shown.devicePixelRatio(), ratio))
        painter.drawImage(QPoint(0, 0), shown);
    else
        painter.drawImage(target, shown);
}

void PictureBox::keyPressEvent(QKeyEvent *event)
{
    // keys without a character (modifiers, arrows, function keys) do nothing; Tab with a
    // modifier still counts as the focus key, never as a character
    const bool focusKey = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (event->text().isEmpty() || focusKey) {
        QWidget::keyPressEvent(event);
        return;
    }
    emit typed(event->text());
}

void PictureBox::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty())
        emit typed(event->commitString());
    event->accept();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}
