// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QObject>

#include <memory>
#include <vector>

class QWidget;

// A plain window of one colour over every monitor but the primary one, so that no desktop and no
// other program is in reach there. The covers take no focus and follow monitors coming and going.
class MonitorCovers : public QObject
{
    Q_OBJECT

public:
    MonitorCovers(const QColor &colour, QObject *parent);
    ~MonitorCovers() override;

    void show();

private:
    void rebuild();

    QColor colour;
    bool shown = false;
    std::vector<std::unique_ptr<QWidget>> covers;
};
