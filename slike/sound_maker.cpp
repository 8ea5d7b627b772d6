// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_maker.h"

#include "letter_display/letter.h"
#include "platform/code_page.h"
#include "platform/file_access.h"
#include "slike/family_folder.h"
#include "slike/folder_writer.h"
#include "sound/sound_decoder.h"
#include "sound/sound_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>

namespace {

// a voice memo of minutes is still far under these
constexpr qint64 largestSourceBytes = 64 * 1024 * 1024;
constexpr double longestSourceSeconds = 300.0;
constexpr int longestDecodeMilliseconds = 30'000;

// A head too short to hold the magic at that place gives a shorter or empty piece, which never
// equals it, so callers need no length check of their own.
bool startsWith(const QByteArray &head, const char *magic, qsizetype at = 0)
{
    return head.mid(at, qsizetype(std::strlen(magic))) == magic;
}

// the brands of ISO media files that hold a picture (HEIF, AVIF) rather than a sound
bool isPictureBrand(const QByteArray &brand)
{
    // Only the major brand is compared, and exactly, so a brand missing here makes an ISO file a
    // sound.
    static const QByteArrayList pictures{"heic", "heix", "heim", "heis", "hevc",
                                         "hevx", "mif1", "msf1", "avif", "avis"};
    return pictures.contains(brand);
}

bool isMpegAudioFrame(const QByteArray &head)
{
    if (head.size() < 2)
        return false;
    // Read as quint8 because char may be signed, and 0xff would then compare as -1. An MP3 frame
    // starting ff fb passes: fb & e0 is e0, and fb & 06 is 02. A JPEG's ff d8 fails, since d8 & e0
    // is c0.
    const auto first = quint8(head[0]), second = quint8(head[1]);
    // frame sync, and a layer other than the reserved one
    return first == 0xff && (second & 0xe0) == 0xe0 && (second & 0x06) != 0;
}

// Every source as the program plays it: one channel at 48 kHz, whatever the phone wrote.
DecodedSound decodeSource(const QString &path)
{
    const SoundLimits limits{largestSourceBytes, longestSourceSeconds, longestDecodeMilliseconds};
    return decodeSound(path, SoundFormat{48'000, 1}, limits);
}

} // namespace

SourceKind sourceKindOf(const QByteArray &head)
{
    // RIFF alone does not decide: a WebP picture is RIFF as well, with WEBP at byte 8.
    if (startsWith(head, "RIFF") && startsWith(head, "WAVE", 8))
        return SourceKind::Sound;
    if (startsWith(head, "OggS") || startsWith(head, "fLaC") || startsWith(head, "ID3") ||
        isMpegAudioFrame(head))
        return SourceKind::Sound;
    // ISO media (MPEG-4, 3GP): a phone's voice memo, unless its brand says HEIF or AVIF
    if (startsWith(head, "ftyp", 4))
        return isPictureBrand(head.mid(8, 4)) ? SourceKind::Picture : SourceKind::Sound;
    // Unknown, empty and too short heads all end here.
    return SourceKind::Picture;
}

SourceKind sourceKindOf(const QString &path)
{
    const FileHandle handle = openRegularFile(path);
    if (!handle.isOpen())
        return SourceKind::Picture;
    QFile file;
    // The handle stays the owner of the descriptor and closes it; QFile only borrows it.
    if (!file.open(handle.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return SourceKind::Picture;
    // Sixteen bytes cover the furthest look, the ISO brand at bytes 8 to 11.
    return sourceKindOf(file.read(16));
}

SourceKind sourceKindOfArgument(const QString &argument)
{
    const qsizetype equals = argument.indexOf(u'=');
    // An argument that exists as a file is taken whole, so a recording really named "a=b.wav" is
    // not split. A leading "=" names no letter and does not split either. parseSoundSource makes
    // the same test, and the two must agree on which part is the file.
    const bool lettered = equals > 0 && !QFileInfo::exists(argument);
    return sourceKindOf(lettered ? argument.mid(equals + 1) : argument);
}

QString soundFolderBeside(const QString &folderOfPictures)
{
    const QString folder = withoutTrailingSlashes(folderOfPictures);
    const QFileInfo info(folder);
    const QString parent = info.path();
    // QFileInfo gives "." as the parent of a bare name, so "Slike" becomes "Zvoki" while "./Slike"
    // becomes "./Zvoki" and "/a/Slike" becomes "/a/Zvoki".
    return parent == QStringLiteral(".") && !folder.startsWith(QStringLiteral("./"))
               ? QStringLiteral("Zvoki")
               : parent + QStringLiteral("/Zvoki");
}

ParsedSource parseSoundSource(const QString &argument)
{
    static const QRegularExpression recordingName(QStringLiteral("^posnetek[-_ ](.)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    QString named = argument;
    if (!(argument.indexOf(u'=') > 0 && !QFileInfo::exists(argument))) {
        // Composed first, because the pattern captures a single character: a decomposed "č" would
        // otherwise be caught as a plain "c".
        const QString name =
            QFileInfo(argument).fileName().normalized(QString::NormalizationForm_C);
        // "memo/posnetek-H.m4a" becomes "h=memo/posnetek-H.m4a": the letter comes from the file
        // name, the path stays whole, and parseSource then reads it like a typed LETTER=FILE.
        if (const auto match = recordingName.match(name); match.hasMatch())
            named = match.captured(1).toLower() + u'=' + argument; // small, as a key types it
    }
    ParsedSource parsed = parseSource(named);
    // Tested before the target is renamed below, since the placeholder is known by its picture
    // file name. The letter is still returned, so the caller can say which one had no request.
    if (!parsed.request || parsed.request->target == placeholderFileName())
        return {parsed.letter, std::nullopt};
    parsed.request->target =
        QFileInfo(parsed.request->target).completeBaseName() + QStringLiteral(".ogg");
    return parsed;
}

bool isSoundTarget(const QString &target)
{
    return target.endsWith(QStringLiteral(".ogg"));
}

SoundMade makeSound(const MakeRequest &request, const QString &soundFolder, bool overwrite)
{
    const QString target = soundFolder + u'/' + request.target;
    const auto notMade = [&](MakeResult result, int errorNumber = 0, QString keyPlays = {}) {
        return SoundMade{
            {result, target, PictureProblem::None, errorNumber, {}}, std::move(keyPlays), 0, {}};
    };
    const auto refused = [&](QString detail) {
        return SoundMade{
            {MakeResult::SourceRefused, target, PictureProblem::Unreadable, 0, std::move(detail)},
            {},
            0,
            {}};
    };
    // Both checks come before the decoding, so a sound that may not be written costs no work. They
    // do not reserve the name: placeKeySound is told not to replace either, and decides again when
    // it writes.
    if (!overwrite) {
        if (nameTaken(soundFolder, request.target))
            return notMade(MakeResult::Exists);
        // another file the keys play stops make as one under the target's name does: the new
        // one would never be heard
        SoundFolder folder(soundFolder);
        // For h.ogg the keys are h and H; if one of them plays h.m4a, nothing is made and keyPlays
        // carries that file's path.
        if (const std::optional<QString> played =
                soundOtherThan(folder, keysOfSound(request.target), target))
            return notMade(MakeResult::Exists, 0, *played);
    }
    const DecodedSound source = decodeSource(request.source);
    if (!source.pcm)
        return refused(source.problem);
    const ReadySound ready = prepareSound(*source.pcm);
    if (ready.problem != ReadySound::Problem::None)
        return refused(ready.problem == ReadySound::Problem::Silent
                           ? QString(soundDetail::silent)
                           : QString(soundDetail::encoder));
    // overwrite answers two questions here: whether a file of the same name may be replaced, and
    // whether other files the keys play may be moved aside.
    const KeySoundPlacement placement =
        placeKeySound(soundFolder, request.target, ready.ogg, overwrite, overwrite);
    switch (placement.placed.result) {
    case PlaceResult::Placed:
        break;
    // Reached when the name was taken between the check above and the write.
    case PlaceResult::Exists:
        return notMade(MakeResult::Exists);
    case PlaceResult::FolderMissing:
    case PlaceResult::Failed:
        return notMade(MakeResult::CannotWrite, placement.placed.errorNumber);
    }
    // The new file is in place by now, so the result is Made even when a key still plays another
    // file; keyPlays and the error number report that.
    return {{MakeResult::Made, target, PictureProblem::None, 0,
             ready.shortened ? QString(soundDetail::shortened) : QString()},
            placement.stillPlayed,
            placement.moveErrorNumber,
            placement.movedAside};
}
