// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

// Asks for the focus back whenever it leaves the program's windows, as when a window manager
// hands it to a cover mapped on a monitor plugged in while the program runs. It leaves the focus
// alone while a modal box shows or the window is hidden.
class FocusKeeper : public QObject
{
    Q_OBJECT

public:
    // kept: the program's full-screen window, which owns the keeper
    explicit FocusKeeper(QWidget *kept);

private:
    void focusChanged();

    QWidget *window;
};
