// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor_covers.h"

#include "desktop/taskbar.h"
#include "desktop/window_keeper.h"
#include "desktop/window_layer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

std::unique_ptr<QWidget> coverFor(QScreen *screen, const QColor &colour)
{
    auto cover = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint |
                                                        Qt::WindowDoesNotAcceptFocus);
    cover->setObjectName(QStringLiteral("cover"));
    cover->setAttribute(Qt::WA_ShowWithoutActivating);
    cover->setFocusPolicy(Qt::NoFocus);
    QPalette colours = cover->palette();
    colours.setColor(QPalette::Window, colour);
    cover->setPalette(colours);
    cover->setAutoFillBackground(true);
    cover->winId();
    cover->windowHandle()->setScreen(screen);
    // a window manager makes it full screen on its own monitor; without one this size holds
    cover->setGeometry(screen->geometry());
    keepOffTaskbar(cover->windowHandle());
    // never focused, it would otherwise sink under a task bar on its monitor
    keepAboveTaskbar(cover->windowHandle());
    // not showFullScreen(), which would ask for the focus the cover must not take
    cover->setWindowState(Qt::WindowFullScreen);
    cover->show();
    new WindowKeeper(cover.get(), {});
    return cover;
}

} // namespace

MonitorCovers::MonitorCovers(const QColor &coverColour, QObject *parent)
    : QObject(parent), colour(coverColour)
{
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &MonitorCovers::rebuild);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &MonitorCovers::rebuild);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &MonitorCovers::rebuild);
}

MonitorCovers::~MonitorCovers() = default;

void MonitorCovers::show()
{
    shown = true;
    rebuild();
}

void MonitorCovers::rebuild()
{
    if (!shown)
        return;
    // monitors change seldom: covering them afresh is simpler than matching old covers to them
    covers.clear();
    const QScreen *primary = QGuiApplication::primaryScreen();
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen == primary)
            continue;
        covers.push_back(coverFor(screen, colour));
        // a monitor that moves or changes size keeps its cover whole
        connect(screen, &QScreen::geometryChanged, covers.back().get(),
                [cover = covers.back().get()](const QRect &area) { cover->setGeometry(area); });
    }
}
