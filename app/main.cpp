// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/screen_saver_suspension.h"
#include "desktop/single_instance.h"
#include "desktop/user_message.h"
#include "desktop/x11_connection.h"
#include "main_window/form1.h"
#include "sound/key_sound.h"
#include "texts/texts.h"

#include <QApplication>

#include <exception>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // the program ends only through the hot spot or a failed start, never by closing windows
    app.setQuitOnLastWindowClosed(false);

    if (!x11Connection())
        tellOnStandardError(texts::childProofingUnavailable(QGuiApplication::platformName()));
    const SingleInstance instance;
    if (!instance.isFirst()) {
        tellOnStandardError(texts::alreadyRunning());
        return 0;
    }
    const ScreenSaverSuspension awake(texts::screenSaverHeldOff());

    // --quiet: no sound at all, and no sound is looked for
    const bool quiet = app.arguments().contains(QStringLiteral("--quiet"));
    std::unique_ptr<Form1> form;
    std::unique_ptr<KeySound> sound;
    try {
        form = std::make_unique<Form1>();
        if (!quiet)
            sound = std::make_unique<KeySound>();
    } catch (const std::exception &error) {
        // only a system without the Central European code page gets here
        tellUser(nullptr, texts::errorTitle(), texts::codePageMissing(),
                 QString::fromLocal8Bit(error.what()));
        return 1;
    }
    QObject::connect(form.get(), &Form1::finished, &app, &QCoreApplication::exit);
    if (sound) {
        // queued: the key's sound starts once its letter and picture are painted, so that sound
        // costs the picture nothing
        QObject::connect(form.get(), &Form1::keyShown, sound.get(), &KeySound::keyPress,
                         Qt::QueuedConnection);
        QObject::connect(sound.get(), &KeySound::tell, &tellOnStandardError);
    }
    form->open();
    return app.exec();
}
