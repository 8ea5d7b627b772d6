// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

// A picture area. Its picture is drawn at natural size from the top left corner, one picture
// pixel on each pixel of the screen, and clipped to the area; what the picture leaves uncovered
// shows the background. It takes the focus from a click or from Tab, and draws no mark when it has
// it.
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget *parent);

    void setPicture(const QImage &picture);
    const QImage &picture() const { return shown; }

signals:
    // Text that a key press or an input method delivered while the area had the focus.
    void typed(const QString &text);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage shown;
};
