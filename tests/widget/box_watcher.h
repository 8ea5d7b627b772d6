// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

// Dismisses every modal box that opens, and keeps what each said. A test that must look at the
// program while the box is open does so in whileOpen.
class BoxWatcher : public QObject
{
public:
    explicit BoxWatcher(std::function<void(QMessageBox *)> whileOpen = {})
    {
        connect(&poll, &QTimer::timeout, this, [this, whileOpen] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                titles << box->windowTitle();
                texts << box->text();
                if (whileOpen)
                    whileOpen(box);
                box->accept();
            }
        });
        poll.start(5);
    }
    QStringList titles;
    QStringList texts;

private:
    QTimer poll;
};
