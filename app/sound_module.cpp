// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_module.h"

#include "texts/sound_texts.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

#include <dlfcn.h>

void SoundModule::Unload::operator()(void *loaded) const
{
    ::dlclose(loaded);
}

SoundModule::SoundModule(std::unique_ptr<void, Unload> loaded, const KeySoundModuleEntry &found)
    : library(std::move(loaded)), entry(&found)
{}

QStringList SoundModule::places(const QString &programFolder)
{
    const QDir folder(programFolder);
    // both set by the build: the module's file name, and the library folder from the binaries'
    return {folder.filePath(QStringLiteral(BIGLETTERS_SOUND_MODULE)),
            QDir::cleanPath(folder.filePath(
                QStringLiteral(BIGLETTERS_SOUND_MODULE_FOLDER "/" BIGLETTERS_SOUND_MODULE)))};
}

std::variant<SoundModule, QString> SoundModule::load(const QString &programFolder)
{
    const QStringList looked = places(programFolder);
    QString path;
    for (const QString &place : looked) {
        if (QFileInfo::exists(place)) {
            path = place;
            break;
        }
    }
    if (path.isEmpty())
        return soundTexts::noSoundServer(soundTexts::soundModuleMissing(looked));
    // every symbol resolved now, so that a library it needs and misses refuses it here, and kept
    // to itself: its copies of the layers below are its own
    std::unique_ptr<void, Unload> loaded(
        ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL));
    if (!loaded) {
        return soundTexts::noSoundServer(
            soundTexts::soundModuleRefused(path, QString::fromLocal8Bit(::dlerror())));
    }
    auto *const entryFunction = reinterpret_cast<KeySoundModuleEntryFunction *>(
        ::dlsym(loaded.get(), keySoundModuleEntryName));
    const KeySoundModuleEntry *const found = entryFunction ? entryFunction() : nullptr;
    if (!found || found->interfaceVersion != keySoundInterfaceVersion)
        return soundTexts::noSoundServer(soundTexts::soundModuleForeign(path));
    return SoundModule(std::move(loaded), *found);
}

std::unique_ptr<KeySoundModule> SoundModule::makeKeySound(KeySoundCallbacks callbacks) const
{
    return entry->make(std::move(callbacks));
}
