// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <memory>

// The keys' sounds as the program reaches them: KeySound and its PulseAudio sink live in a module
// of their own, bigletters-sound.so, which the program loads once its first frame shows. The
// program itself then maps neither GStreamer nor libpulse nor what they need, and its window
// comes up as soon as a bare Qt window's does. This header is all the program knows of it: no
// moc, no symbol of the module but its one C entry.
class KeySoundModule
{
public:
    KeySoundModule() = default;
    virtual ~KeySoundModule() = default;
    KeySoundModule(const KeySoundModule &) = delete;
    KeySoundModule &operator=(const KeySoundModule &) = delete;

    // As KeySound's: the text a key press delivered; its sound starts at once, before the
    // key's paint, and the caller's thread only hands it over.
    virtual void keyPress(const QString &typed) = 0;
};

// What the sounds tell the program, called on the thread that made them.
struct KeySoundCallbacks
{
    // a line for standard error
    std::function<void(const QString &line)> tell;
    // a sound was to play and there was no sound server
    std::function<void()> ranSilent;
};

// What the module's entry gives. The version is that of this header: a module built against
// another one is refused instead of called.
struct KeySoundModuleEntry
{
    int interfaceVersion;
    // Throws std::runtime_error when the system lacks the code page, as KeySound does.
    std::unique_ptr<KeySoundModule> (*make)(KeySoundCallbacks callbacks);
};

inline constexpr int keySoundInterfaceVersion = 2;
// the module's one exported symbol, a function of type KeySoundModuleEntryFunction
inline constexpr const char *keySoundModuleEntryName = "bigletters_key_sound_module";
extern "C" {
using KeySoundModuleEntryFunction = const KeySoundModuleEntry *();
}
