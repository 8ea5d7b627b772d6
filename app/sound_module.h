// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sound/key_sound_module.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <variant>

// The loaded module of the keys' sounds. It is looked for only where this program's build and
// its install put it, found from the program's own folder: beside the program in the build
// tree, and in the install's library folder (bigletters/ in it), wherever the install was moved
// to. Never from the current folder or the environment, which a child's session could set.
class SoundModule
{
public:
    // The module, or why there is none, as a line for standard error.
    static std::variant<SoundModule, QString> load(const QString &programFolder);
    // Where load looks, in its order.
    static QStringList places(const QString &programFolder);

    // The keys' sounds, from the module: it stays loaded while they are used.
    std::unique_ptr<KeySoundModule> makeKeySound(KeySoundCallbacks callbacks) const;

private:
    struct Unload
    {
        void operator()(void *library) const;
    };

    SoundModule(std::unique_ptr<void, Unload> library, const KeySoundModuleEntry &entry);

    std::unique_ptr<void, Unload> library;
    const KeySoundModuleEntry *entry;
};
