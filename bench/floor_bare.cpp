// SPDX-License-Identifier: GPL-3.0-or-later
// The bare floor of the key-latency benchmark: a full-screen Qt window of the program's
// background that, on a key, repaints only the few pixels the driver polls, in the key's colour.
// Whatever a key costs the program beyond this is the program's own.
//   usage: floor_bare [--whole-window]   (repaints the whole window at a key instead: the bare
//                                         window of the figures the goals were first set by)
#include "fixture_colours.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

QColor toQColor(const Rgb &rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

class BareFloor : public QWidget
{
public:
    explicit BareFloor(bool wholeWindow)
        : QWidget(nullptr, Qt::FramelessWindowHint), repaintAll(wholeWindow)
    {
        setWindowTitle(QStringLiteral("bench floor bare"));
        // the widget paints every pixel itself, so Qt need not clear the backing store first
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const QString text = event->text();
        if (text.isEmpty() || text.front() < QLatin1Char('a') || text.front() > QLatin1Char('z'))
            return;
        shown = toQColor(letterColour(text.front().toLatin1()));
        if (repaintAll)
            update();
        else
            update(probe);
    }

    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), toQColor(backgroundColour));
        if (shown.isValid())
            painter.fillRect(probe, shown);
    }

private:
    const QRect probe{probeX - 2, probeY - 2, 4, 4};
    const bool repaintAll;
    QColor shown;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    BareFloor window(app.arguments().contains(QStringLiteral("--whole-window")));
    window.setGeometry(window.screen()->geometry());
    window.showFullScreen();
    window.activateWindow();
    return app.exec();
}
