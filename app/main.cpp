// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/platform_choice.h"
#include "desktop/run_report.h"
#include "desktop/screen_saver_suspension.h"
#include "desktop/session_bus.h"
#include "desktop/single_instance.h"
#include "desktop/user_message.h"
#include "desktop/x11_connection.h"
#include "main_window/form1.h"
#include "platform/picture_decoder.h"
#include "sound/key_sound.h"
#include "sound/pulse_sink.h"
#include "texts/texts.h"

#include <QApplication>

#include <cstddef>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <span>

#include <unistd.h>

int main(int argc, char *argv[])
{
    tellQtMessagesOnStandardError();
    limitHeapsToTwo();
    // both read by Qt as the application object is made
    preferX11(std::span(argv, static_cast<std::size_t>(argc)));
    keepFromStartingSessionBus();
    QApplication app(argc, argv);
    // the program ends only through the hot spot or a failed start, never by closing windows
    app.setQuitOnLastWindowClosed(false);

    if (!x11Connection()) {
        tellOnStandardError(texts::childProofingUnavailable(QGuiApplication::platformName()));
        reportShortfall(Shortfall::NoKeyboardHold);
    }
    const SingleInstance instance;
    if (!instance.isFirst()) {
        tellOnStandardError(texts::alreadyRunning());
        return 0;
    }
    std::optional<ScreenSaverSuspension> awake(std::in_place, texts::screenSaverHeldOff());

    // --quiet: no sound at all, and no sound is looked for
    const bool quiet = app.arguments().contains(QStringLiteral("--quiet"));
    std::unique_ptr<Form1> form;
    try {
        form = std::make_unique<Form1>();
    } catch (const std::exception &error) {
        // only a system without the Central European code page gets here
        tellUser(nullptr, texts::errorTitle(), texts::codePageMissing(),
                 QString::fromLocal8Bit(error.what()));
        return 1;
    }
    QObject::connect(form.get(), &Form1::finished, &app, &QCoreApplication::exit);
    std::unique_ptr<KeySound> sound;
    if (!quiet) {
        // the sound server and its libraries once the window shows: a key before then is silent
        QObject::connect(form.get(), &Form1::firstPainted, form.get(), [&sound, &form, &app] {
            try {
                sound = std::make_unique<KeySound>(std::make_unique<PulseSink>());
            } catch (const std::exception &error) {
                // the window took the same code page already: not to be met, but no reason to end
                tellOnStandardError(QString::fromLocal8Bit(error.what()));
                return;
            }
            // the key's sound starts at the key, before its paint: this thread only hands it over
            QObject::connect(form.get(), &Form1::keyShown, sound.get(), &KeySound::keyPress);
            QObject::connect(sound.get(), &KeySound::tell, &tellOnStandardError);
            QObject::connect(sound.get(), &KeySound::ranSilent, &app,
                             [] { reportShortfall(Shortfall::NoSound); });
        });
    }
    form->open();
    const int status = app.exec();
    // The window, the grab and the covers are gone already. The program ends here, at once,
    // whatever still decodes or plays: a normal return would run every library's exit-time
    // teardown (Qt's, GStreamer's, libpulse's) beside their own threads, which still run, and
    // wait for decodes that cannot be stopped. Only the screen saver and the output are let go.
    awake.reset();
    std::fflush(nullptr);
    ::_exit(status);
}
