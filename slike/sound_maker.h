// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "slike/picture_maker.h"
#include "sound/pcm.h"

#include <QByteArray>
#include <QString>

#include <atomic>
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
// named by its first letter, as parseRequest does for pictures; target is "<letter>.ogg". None
// when no key types the letter, and for "empty": a key without a sound is silent, there is no
// placeholder sound.
std::optional<MakeRequest> parseSoundRequest(const QString &argument, QString &letter);

// The longest sound make writes: a key's sound is cut short by the next key anyway, and a long
// one is most likely a recording left running.
inline constexpr double longestSoundSeconds = 6.0;

// A sound ready for the folder: trimmed, at most longestSoundSeconds (faded out where cut),
// brought to -23 LUFS under a -1 dBTP ceiling as measured on the encoded file itself, as Ogg
// Vorbis.
struct ReadySound
{
    QByteArray ogg;
    double seconds = 0.0;
    bool shortened = false;
    QString problem; // set when there is no sound to make: silent, or not encodable
};
ReadySound prepareSound(const Pcm &pcm);

// Writes the bytes as folder/name safely: the folder (made when missing) is opened without
// following a link, the bytes go to a new temporary file opened without following one, and it
// is renamed into place when whole, over an existing file only with overwrite (which replaces a
// link there, never writing through it). interrupted is looked at before the rename.
MakeOutcome saveWhole(const QByteArray &bytes, const QString &folder, const QString &name,
                      bool overwrite, const std::atomic<bool> &interrupted);

// Makes Zvoki/<letter>.ogg for the request: decoded, prepared as above, written under a
// temporary name (opened without following links) in the folder (opened without following a
// link) and renamed into place only when whole, never over an existing file unless overwrite;
// interrupted is looked at before the rename. The outcome's detail tells a shortened sound.
MakeOutcome makeSound(const MakeRequest &request, const QString &soundFolder, bool overwrite,
                      const std::atomic<bool> &interrupted);
