// SPDX-License-Identifier: GPL-3.0-or-later
// The entry of the module bigletters-sound.so: KeySound over a PulseSink, behind the interface
// the program calls.
#include "sound/key_sound_module.h"

#include "sound/key_sound.h"
#include "sound/pulse_sink.h"

#include <QtGlobal>

#include <type_traits>
#include <utility>

namespace {

// Bridges the module's plain C++ interface to the Qt object: the C entry hands out a static
// record, whose make pointer builds this class, which forwards each key and relays two signals to
// the caller's callbacks.
class ModuleKeySound final : public KeySoundModule
{
public:
    explicit ModuleKeySound(KeySoundCallbacks callbacks) : sound(std::make_unique<PulseSink>())
    {
        // With the sound itself as context object, the connections end with it.
        QObject::connect(&sound, &KeySound::tell, &sound, std::move(callbacks.tell));
        QObject::connect(&sound, &KeySound::ranSilent, &sound, std::move(callbacks.ranSilent));
    }

    void keyPress(const QString &typed) override { sound.keyPress(typed); }

private:
    KeySound sound;
};

std::unique_ptr<KeySoundModule> makeKeySound(KeySoundCallbacks callbacks)
{
    return std::make_unique<ModuleKeySound>(std::move(callbacks));
}

constexpr KeySoundModuleEntry entry{keySoundInterfaceVersion, &makeKeySound};

} // namespace

extern "C" Q_DECL_EXPORT const KeySoundModuleEntry *bigletters_key_sound_module()
{
    return &entry;
}
// Stops the build if the exported function's signature drifts from the type declared for it in the
// header.
static_assert(std::is_same_v<decltype(bigletters_key_sound_module), KeySoundModuleEntryFunction>);
