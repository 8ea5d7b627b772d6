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
#include "sound_module.h"
#include "texts/texts.h"

#include <QApplication>

#include <cstddef>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <variant>

#include <unistd.h>

namespace {

// The keys' sounds, from the sound's module loaded into module; none, after saying why, where
// the module is missing or refused.
std::unique_ptr<KeySoundModule> startKeySound(std::optional<SoundModule> &module)
{
    std::variant<SoundModule, QString> loaded =
        SoundModule::load(QCoreApplication::applicationDirPath());
    if (const QString *const why = std::get_if<QString>(&loaded)) {
        tellOnStandardError(*why);
        reportShortfall(Shortfall::NoSound);
        return nullptr;
    }
    module.emplace(std::move(std::get<SoundModule>(loaded)));
    try {
        KeySoundCallbacks callbacks;
        callbacks.tell = &tellOnStandardError;
        callbacks.ranSilent = [] {
            reportShortfall(Shortfall::NoSound);
        };
        return module->makeKeySound(std::move(callbacks));
    } catch (const std::exception &error) {
        // the window took the same code page already: not to be met, but no reason to end
        tellOnStandardError(QString::fromLocal8Bit(error.what()));
        return nullptr;
    }
}

} // namespace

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
    // the module first, so that the sounds made from it go before it
    std::optional<SoundModule> soundModule;
    std::unique_ptr<KeySoundModule> sound;
    if (!quiet) {
        // the sound's module, its libraries and the sound server once the window shows: a key
        // before then is silent
        QObject::connect(
            form.get(), &Form1::firstPainted, form.get(), [&soundModule, &sound, &form] {
                sound = startKeySound(soundModule);
                if (!sound)
                    return;
                // the key's sound starts at the key, before its paint: this
                // thread only hands it over
                QObject::connect(form.get(), &Form1::keyShown, form.get(),
                                 [&sound](const QString &typed) { sound->keyPress(typed); });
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
