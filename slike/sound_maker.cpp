// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_maker.h"

#include "letter_display/letter.h"
#include "platform/code_page.h"
#include "platform/file_access.h"
#include "sound/loudness.h"
#include "sound/ogg_file.h"
#include "sound/sound_decoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// a voice memo of minutes is still far under these
constexpr qint64 largestSourceBytes = 64 * 1024 * 1024;
constexpr double longestSourceSeconds = 300.0;
constexpr int longestDecodeMilliseconds = 30'000;
constexpr double fadeOutSeconds = 0.05;
// Vorbis brings out peaks a little above those of the samples it was given: aim this far under
// the ceiling at first, and lower by what the encoded file still exceeds
constexpr double encoderMarginDb = 0.3;
constexpr int encodingTries = 4;

bool startsWith(const QByteArray &head, const char *magic, qsizetype at = 0)
{
    return head.mid(at, qsizetype(std::strlen(magic))) == magic;
}

// the brands of ISO media files that hold a picture (HEIF, AVIF) rather than a sound
bool isPictureBrand(const QByteArray &brand)
{
    static const QByteArrayList pictures{"heic", "heix", "heim", "heis", "hevc",
                                         "hevx", "mif1", "msf1", "avif", "avis"};
    return pictures.contains(brand);
}

bool isMpegAudioFrame(const QByteArray &head)
{
    if (head.size() < 2)
        return false;
    const auto first = quint8(head[0]), second = quint8(head[1]);
    // frame sync, and a layer other than the reserved one
    return first == 0xff && (second & 0xe0) == 0xe0 && (second & 0x06) != 0;
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int get() const { return fd; }
    bool isOpen() const { return fd >= 0; }

private:
    int fd;
};

QString systemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t step =
            ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return false;
        written += step;
    }
    return true;
}

// renames without replacing: renameat2's RENAME_NOREPLACE, or a hard link where the file system
// does not know it
int renameNoReplace(int folder, const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(folder, from.constData(), folder, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::linkat(folder, from.constData(), folder, to.constData(), 0) != 0)
        return errno;
    ::unlinkat(folder, from.constData(), 0);
    return 0;
}

// Every source as the program plays it: one channel at 48 kHz, whatever the phone wrote.
DecodedSound decodeSource(const QString &path)
{
    const SoundLimits limits{largestSourceBytes, longestSourceSeconds, longestDecodeMilliseconds};
    return decodeSound(path, SoundFormat{48'000, 1}, limits);
}

// the first seconds of the sound, the last of them faded out so that it ends without a click
Pcm shortened(const Pcm &pcm, double seconds)
{
    Pcm cut = pcm;
    const auto frames = std::size_t(seconds * pcm.sampleRate);
    cut.samples.resize(frames * std::size_t(pcm.channels));
    const auto fadeFrames = std::min(frames, std::size_t(fadeOutSeconds * pcm.sampleRate));
    for (std::size_t i = 0; i < fadeFrames; ++i) {
        const float factor = float(i) / float(fadeFrames);
        for (int channel = 0; channel < pcm.channels; ++channel)
            cut.samples[(frames - 1 - i) * std::size_t(pcm.channels) + std::size_t(channel)] *=
                factor;
    }
    return cut;
}

} // namespace

SourceKind sourceKindOf(const QByteArray &head)
{
    if (startsWith(head, "RIFF") && startsWith(head, "WAVE", 8))
        return SourceKind::Sound;
    if (startsWith(head, "OggS") || startsWith(head, "fLaC") || startsWith(head, "ID3") ||
        isMpegAudioFrame(head))
        return SourceKind::Sound;
    // ISO media (MPEG-4, 3GP): a phone's voice memo, unless its brand says HEIF or AVIF
    if (startsWith(head, "ftyp", 4))
        return isPictureBrand(head.mid(8, 4)) ? SourceKind::Picture : SourceKind::Sound;
    return SourceKind::Picture;
}

SourceKind sourceKindOf(const QString &path)
{
    const FileHandle handle = openRegularFile(path);
    if (!handle.isOpen())
        return SourceKind::Picture;
    QFile file;
    if (!file.open(handle.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return SourceKind::Picture;
    return sourceKindOf(file.read(16));
}

SourceKind sourceKindOfArgument(const QString &argument)
{
    const qsizetype equals = argument.indexOf(u'=');
    const bool lettered = equals > 0 && !QFileInfo::exists(argument);
    return sourceKindOf(lettered ? argument.mid(equals + 1) : argument);
}

QString soundFolderBeside(const QString &folderOfPictures)
{
    QString folder = folderOfPictures;
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    const QFileInfo info(folder);
    const QString parent = info.path();
    return parent == QStringLiteral(".") && !folder.startsWith(QStringLiteral("./"))
               ? QStringLiteral("Zvoki")
               : parent + QStringLiteral("/Zvoki");
}

std::optional<MakeRequest> parseSoundRequest(const QString &argument, QString &letter)
{
    static const QRegularExpression recordingName(QStringLiteral("^posnetek[-_ ](.)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    QString named = argument;
    if (!(argument.indexOf(u'=') > 0 && !QFileInfo::exists(argument))) {
        const QString name =
            QFileInfo(argument).fileName().normalized(QString::NormalizationForm_C);
        if (const auto match = recordingName.match(name); match.hasMatch())
            named = match.captured(1) + u'=' + argument;
    }
    const std::optional<MakeRequest> picture = parseRequest(named, letter);
    if (!picture || picture->target == placeholderFileName())
        return std::nullopt;
    return MakeRequest{picture->source,
                       QFileInfo(picture->target).completeBaseName() + QStringLiteral(".ogg")};
}

ReadySound prepareSound(const Pcm &pcm)
{
    std::optional<Pcm> ready = normalised(pcm);
    if (!ready)
        return {{}, 0.0, false, QString(soundDetail::silent)};
    const bool cut = ready->seconds() > longestSoundSeconds;
    if (cut)
        ready = shortened(*ready, longestSoundSeconds);

    const LoudnessTarget target;
    const std::optional<Loudness> measured = measureLoudness(*ready);
    double gainDb = measured ? gainToTargetDb(*measured, target) : 0.0;
    // aim a little under the ceiling where the peaks are what holds the gain back
    if (measured && measured->truePeakDbtp + gainDb > target.truePeakCeilingDbtp - encoderMarginDb)
        gainDb = target.truePeakCeilingDbtp - encoderMarginDb - measured->truePeakDbtp;
    for (int attempt = 0; attempt < encodingTries; ++attempt) {
        const EncodedOgg encoded = encodeOggVorbis(withGainDb(*ready, gainDb));
        if (encoded.bytes.isEmpty())
            return {{}, 0.0, false, encoded.problem};
        const std::optional<Pcm> back = decodeWithSndfile(encoded.bytes);
        const std::optional<Loudness> heard = back ? measureLoudness(*back) : std::nullopt;
        if (!heard)
            return {{}, 0.0, false, QString(soundDetail::encoder)};
        const double over = heard->truePeakDbtp - target.truePeakCeilingDbtp;
        if (over <= 0.0)
            return {encoded.bytes, back->seconds(), cut, {}};
        gainDb -= over + 0.1;
    }
    return {{}, 0.0, false, QString(soundDetail::encoder)};
}

MakeOutcome saveWhole(const QByteArray &bytes, const QString &folder, const QString &name,
                      bool overwrite, const std::atomic<bool> &interrupted)
{
    const QString target = folder + u'/' + name;
    if (!QDir().mkpath(folder))
        return {MakeResult::CannotWrite, target, QStringLiteral("cannot make the folder")};
    const FileDescriptor directory(::open(QFile::encodeName(folder).constData(),
                                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!directory.isOpen())
        return {MakeResult::CannotWrite, target,
                errno == ELOOP || errno == ENOTDIR ? QStringLiteral("the folder is a link")
                                                   : systemWords(errno)};
    const QByteArray finalName = QFile::encodeName(name);
    struct stat existing = {};
    if (!overwrite &&
        ::fstatat(directory.get(), finalName.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0)
        return {MakeResult::Exists, target, QString()};

    const QByteArray temporaryName =
        '.' + finalName + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) +
        ".part";
    const FileDescriptor temporary(::openat(directory.get(), temporaryName.constData(),
                                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                            0644));
    if (!temporary.isOpen())
        return {MakeResult::CannotWrite, target, systemWords(errno)};
    const auto discard = [&] {
        ::unlinkat(directory.get(), temporaryName.constData(), 0);
    };
    if (!writeAll(temporary.get(), bytes) || ::fsync(temporary.get()) != 0) {
        const int error = errno;
        discard();
        return {MakeResult::CannotWrite, target, systemWords(error)};
    }
    if (interrupted) {
        discard();
        return {MakeResult::Interrupted, target, QString()};
    }
    const int error = overwrite ? (::renameat(directory.get(), temporaryName.constData(),
                                              directory.get(), finalName.constData()) == 0
                                       ? 0
                                       : errno)
                                : renameNoReplace(directory.get(), temporaryName, finalName);
    if (error != 0) {
        discard();
        if (error == EEXIST)
            return {MakeResult::Exists, target, QString()};
        return {MakeResult::CannotWrite, target, systemWords(error)};
    }
    return {MakeResult::Made, target, QString()};
}

MakeOutcome makeSound(const MakeRequest &request, const QString &soundFolder, bool overwrite,
                      const std::atomic<bool> &interrupted)
{
    const QString target = soundFolder + u'/' + request.target;
    const QFileInfo existing(target);
    if (!overwrite && (existing.exists() || existing.isSymLink()))
        return {MakeResult::Exists, target, QString()};
    const DecodedSound source = decodeSource(request.source);
    if (!source.pcm)
        return {MakeResult::SourceUnreadable, target, source.problem};
    const ReadySound ready = prepareSound(*source.pcm);
    if (ready.ogg.isEmpty())
        return {MakeResult::SourceUnreadable, target, ready.problem};
    MakeOutcome outcome = saveWhole(ready.ogg, soundFolder, request.target, overwrite, interrupted);
    if (outcome.result == MakeResult::Made && ready.shortened)
        outcome.detail = soundDetail::shortened;
    return outcome;
}
