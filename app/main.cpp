// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window/form1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // the program ends only through the hot spot or a failed start, never by closing windows
    app.setQuitOnLastWindowClosed(false);

    Form1 form;
    QObject::connect(&form, &Form1::finished, &app, &QCoreApplication::exit);
    form.open();
    return app.exec();
}
