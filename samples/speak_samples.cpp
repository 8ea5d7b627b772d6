// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the sample voices from words.txt: for each line, espeak-ng's Slovenian voice says the
// letter's name and the word (a digit's word alone) in their spoken forms, prepared as
// bigletters-slike prepares a parent's recording: trimmed, -23 LUFS under -1 dBTP, Ogg Vorbis.
//   usage: speak_samples WORDS ESPEAK_NG FOLDER LIST
// LIST names the sounds made; a sound of an earlier run whose line is gone is removed. Nothing is
// written before every line has been checked, and each sound is written whole or not at all.
#include "letter_display/letter.h"
#include "platform/code_page.h"
#include "samples/word_list.h"
#include "sound/ogg_file.h"
#include "sound/ready_sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int espeakMilliseconds = 30'000;

int fail(const QString &message)
{
    std::fprintf(stderr, "speak_samples: %s\n", qPrintable(message));
    return 1;
}

struct Spoken
{
    QByteArray wav;
    QString problem;
};

// A pace a three-year-old follows: slower than espeak-ng's 175 words a minute, and a gap between
// words (in tens of milliseconds) that, with the "…" after the letter's name, makes a pause of
// about half a second before the word.
constexpr int wordsPerMinute = 125;
constexpr int wordGapCentiseconds = 10;

// espeak-ng writes a WAV file; its standard output would not say the length in the header
Spoken speak(const QString &espeak, const QString &text, const QString &wavPath)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(espeak, {QStringLiteral("-v"), QStringLiteral("sl"), QStringLiteral("-s"),
                           QString::number(wordsPerMinute), QStringLiteral("-g"),
                           QString::number(wordGapCentiseconds), QStringLiteral("-w"), wavPath,
                           QStringLiteral("--"), text});
    if (!process.waitForFinished(espeakMilliseconds) ||
        process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {
            {},
            QStringLiteral("%1 could not say \"%2\": %3").arg(espeak, text, process.errorString())};
    QFile file(wavPath);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("cannot read %1: %2").arg(wavPath, file.errorString())};
    return {file.readAll(), {}};
}

std::optional<QString> save(const QByteArray &bytes, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return std::nullopt;
}

QSet<QString> namesIn(const QString &listPath)
{
    QFile file(listPath);
    QSet<QString> names;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream stream(&file);
        for (QString name; stream.readLineInto(&name);)
            if (!name.isEmpty())
                names.insert(name);
    }
    return names;
}

QString soundFileName(QChar character)
{
    return QFileInfo(*picturePath(character)).completeBaseName() + QStringLiteral(".ogg");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 5)
        return fail(QStringLiteral("usage: speak_samples WORDS ESPEAK_NG FOLDER LIST"));
    const QString &wordsPath = arguments[1];
    const QString &espeak = arguments[2];
    const QDir folder(arguments[3]);
    const QString &listPath = arguments[4];

    QFile wordsFile(wordsPath);
    if (!wordsFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(wordsPath, wordsFile.errorString()));
    const WordList words = parseWordList(wordsFile.readAll(), CodePage::centralEuropean());
    if (words.problem)
        return fail(QStringLiteral("%1:%2: %3")
                        .arg(wordsPath)
                        .arg(words.problem->lineNumber)
                        .arg(words.problem->reason));
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(
            QStringLiteral("cannot make a temporary folder: %1").arg(scratch.errorString()));
    if (!folder.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("cannot make the folder %1").arg(folder.path()));

    QStringList made;
    for (const WordLine &line : words.lines) {
        const Spoken spoken = speak(espeak, line.voiceText(), scratch.filePath("voice.wav"));
        if (!spoken.problem.isEmpty())
            return fail(spoken.problem);
        const std::optional<Pcm> pcm = decodeWithSndfile(spoken.wav);
        if (!pcm)
            return fail(QStringLiteral("%1 wrote no WAV for \"%2\"").arg(espeak, line.voiceText()));
        const ReadySound ready = prepareSound(*pcm);
        if (ready.problem != ReadySound::Problem::None)
            return fail(QStringLiteral("%1:%2: the voice of \"%3\" cannot be made %4")
                            .arg(wordsPath)
                            .arg(line.lineNumber)
                            .arg(line.voiceText(), ready.detail));
        const QString name = soundFileName(line.character);
        if (const auto problem = save(ready.ogg, folder.filePath(name)))
            return fail(*problem);
        made.append(name);
    }

    const QSet<QString> current(made.cbegin(), made.cend());
    for (const QString &name : namesIn(listPath))
        if (!current.contains(name))
            QFile::remove(folder.filePath(name));
    if (const auto problem = save((made.join(u'\n') + u'\n').toUtf8(), listPath))
        return fail(*problem);
    std::printf("speak_samples: %lld voices in %s\n", qlonglong(made.size()),
                qPrintable(folder.path()));
    return 0;
}
