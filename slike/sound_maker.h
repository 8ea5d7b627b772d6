// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "slike/make_request.h"
#include "slike/picture_maker.h"
#include "slike/sound_placer.h"
#include "sound/ready_sound.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The details of a sound's MakeOutcome that are this tool's own, not the system's words; the
// texts put them in words.
namespace soundDetail {
inline constexpr QLatin1StringView silent{"silent"};
inline constexpr QLatin1StringView encoder{"encoder"};
inline constexpr QLatin1StringView shortened{"shortened"}; // made, but cut to the longest
} // namespace soundDetail

// What a source file holds, told by its first bytes and never by its name, so that make takes
// a phone's voice memo and its photo alike.
enum class SourceKind
{
    Picture,
    Sound, // WAV, Ogg (Vorbis, Opus, FLAC), FLAC, MP3, or an MPEG-4 audio file (M4A, AAC)
};
SourceKind sourceKindOf(const QByteArray &head);
// The same for the file at path; a file that cannot be read counts as a picture, whose reader
// then says why.
SourceKind sourceKindOf(const QString &path);

// What the source an argument of make names holds: "LETTER=FILE" or "FILE".
SourceKind sourceKindOfArgument(const QString &argument);

// The folder a picture folder's sounds live in: Zvoki beside it.
QString soundFolderBeside(const QString &folderOfPictures);

// Reads "LETTER=FILE", "posnetek-LETTER.ext" (a recording named after its letter) or "FILE",
// named by its first letter, as parseSource does for pictures; the target is "<letter>.ogg". No
// request when no key types the letter, nor for "empty": a key without a sound is silent, there
// is no placeholder sound.
ParsedSource parseSoundSource(const QString &argument);

// Whether a request's target is a sound's.
bool isSoundTarget(const QString &target);

// What came of making a sound: the outcome as for a picture, and what it did to the letter's keys.
struct SoundMade
{
    MakeOutcome outcome;
    // Exists: the file the letter's keys play already, which stopped make; Made: the file a key
    // of the letter plays instead of the new one (a move aside failed, or, without overwrite,
    // it came meanwhile). Empty otherwise.
    QString keyPlays;
    int moveErrorNumber = 0;      // Made with keyPlays: why it could not be moved aside, if tried
    QList<MovedAside> movedAside; // Made with overwrite: the files it displaced
};

// Makes Zvoki/<letter>.ogg for the request: decoded with the program's decoder, prepared (see
// prepareSound) and put in place as pictures are (placeFile): whole or not at all, never through
// a link. Without overwrite nothing is written where a file has the name or the letter's keys
// play a sound already (by the program's rules, SoundFolder); with it, the new file becomes the
// keys' sound, the files that would be played instead moved aside (placeKeySound). A source that
// gives no sound is SourceRefused, with the decoder's words or a soundDetail as the detail; a
// made sound that was cut to the longest length has soundDetail::shortened.
SoundMade makeSound(const MakeRequest &request, const QString &soundFolder, bool overwrite);
