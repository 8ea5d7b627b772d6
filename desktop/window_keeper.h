// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Brings a full-screen window back whenever it is taken away: minimised, unmapped by another
// client, or made a plain window again. It maps, raises and full-screens the window, then calls
// the given step (the keyboard grab is lost with the window's mapping and must be taken anew).
// A window the program itself hides is left hidden.
class WindowKeeper : public QObject
{
    Q_OBJECT

public:
    // kept: a top-level widget with a native window; whenBack: runs after each return, may be empty
    WindowKeeper(QWidget *kept, std::function<void()> whenBack);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bringBackIfTaken();
    void bringBack();
    bool isOutOfSight() const;
    bool isWithdrawn() const;

    QWidget *window;
    std::function<void()> afterReturn;
    bool returnQueued = false;
    int withdrawalWaits = 0;
};
