// SPDX-License-Identifier: GPL-3.0-or-later
#include "host_window.h"

#include "desktop/taskbar.h"
#include "desktop/window_layer.h"

#include <QCloseEvent>
#include <QScreen>
#include <QWindow>

namespace {

// the program's own background, so that the child sees one surface however large the screen
const QColor background(128, 128, 255);
// the screen the program is drawn for, which the nested server has
constexpr QSize stageSize(1024, 768);

} // namespace

HostWindow::HostWindow() : QWidget(nullptr, Qt::FramelessWindowHint), stageWidget(new QWidget(this))
{
    setWindowTitle(QStringLiteral("bigletters-host"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, background);
    setPalette(colours);
    setAutoFillBackground(true);
    // the stage is the nested server's: nothing of Qt's is drawn into it, and it takes no focus,
    // so that keys stay with the host, which hands them on
    stageWidget->setObjectName(QStringLiteral("stage"));
    stageWidget->setAttribute(Qt::WA_NativeWindow);
    stageWidget->setAttribute(Qt::WA_DontCreateNativeAncestors);
    stageWidget->setFocusPolicy(Qt::NoFocus);
    // black until the nested server draws, so that the program's colour there means the program
    QPalette stageColours = stageWidget->palette();
    stageColours.setColor(QPalette::Window, Qt::black);
    stageWidget->setPalette(stageColours);
    stageWidget->setAutoFillBackground(true);
    stageWidget->setFixedSize(stageSize);
    setFocusPolicy(Qt::StrongFocus);
}

void HostWindow::open()
{
    // without a window manager a frameless window keeps its first size unless told the screen's
    setGeometry(screen()->geometry());
    winId(); // the native window, whose states must be set before it is first mapped
    keepOffTaskbar(windowHandle());
    keepAboveTaskbar(windowHandle());
    showFullScreen();
    raise();
    activateWindow();
    setFocus();
}

bool HostWindow::hasReachedFullScreen() const
{
    const QWindow *window = windowHandle();
    return window && window->isExposed() && frameGeometry() == screen()->geometry();
}

xcb_window_t HostWindow::stage() const
{
    return static_cast<xcb_window_t>(stageWidget->winId());
}

void HostWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void HostWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    centreStage();
}

void HostWindow::centreStage()
{
    QRect place(QPoint(), stageSize);
    place.moveCenter(rect().center());
    stageWidget->move(place.topLeft());
}
