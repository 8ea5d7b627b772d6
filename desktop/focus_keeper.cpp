// SPDX-License-Identifier: GPL-3.0-or-later
#include "focus_keeper.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

FocusKeeper::FocusKeeper(QWidget *kept) : QObject(kept), window(kept)
{
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &FocusKeeper::focusChanged);
}

void FocusKeeper::focusChanged()
{
    // A null focus window means that none of the program's windows has the focus; a move between
    // two of them ends here.
    if (QGuiApplication::focusWindow() || !window->isVisible() || QApplication::activeModalWidget())
        return;
    window->activateWindow();
}
