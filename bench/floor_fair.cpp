// SPDX-License-Identifier: GPL-3.0-or-later
// The fair floor of the key-latency benchmark: a bare Qt window that does at every key what a key
// must show, the simplest way and with nothing kept from one key to the next. It draws the capital
// where the program's label stands, in the same font, and decodes the key's picture (or the
// placeholder) from the folder Slike and paints its 400 x 600 corner where the program does.
#include "fixture_colours.h"
#include "floor_corner_decoder.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

class FairFloor : public QWidget
{
public:
    FairFloor() : QWidget(nullptr, Qt::FramelessWindowHint)
    {
        setWindowTitle(QStringLiteral("bench floor fair"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        // the program's label: "Times New Roman" at 249.75 points, which fontconfig maps to its
        // metric twin
        font.setPointSizeF(249.75);
        font.setWeight(QFont::Normal);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const QString text = event->text();
        if (text.isEmpty() || !text.front().isPrint())
            return;
        const QChar typed = text.front();
        letter = typed.toUpper();
        const QString own = QStringLiteral("Slike/%1.jpg").arg(typed);
        const QString path = QFileInfo(own).isFile() ? own : QStringLiteral("Slike/empty.jpg");
        picture = decodeCorner(path, pictureArea.size());
        update(labelArea);
        update(pictureArea);
    }

    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        const QColor background(backgroundColour.red, backgroundColour.green,
                                backgroundColour.blue);
        painter.fillRect(event->rect(), background);
        if (!letter.isNull() && event->rect().intersects(labelArea)) {
            painter.setFont(font);
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.drawText(labelArea, Qt::AlignLeft | Qt::AlignTop, QString(letter));
        }
        if (event->rect().intersects(pictureArea)) {
            painter.setClipRect(pictureArea);
            painter.drawImage(pictureArea.topLeft(), picture);
        }
    }

private:
    const QRect labelArea{128, 160, 361, 433};
    const QRect pictureArea{pictureLeft, pictureTop, 400, 600};
    QFont font{QStringLiteral("Times New Roman")};
    QChar letter;
    QImage picture;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FairFloor window;
    window.setGeometry(window.screen()->geometry());
    window.showFullScreen();
    window.activateWindow();
    return app.exec();
}
