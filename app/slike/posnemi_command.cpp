// SPDX-License-Identifier: GPL-3.0-or-later
// posnemi: a parent records each letter's sound in their own voice, letter by letter, from the
// default microphone, hearing each recording back before it is kept.
#include "commands.h"
#include "reporter.h"
#include "slike_sound_texts.h"
#include "slike_texts.h"

#include "platform/code_page.h"
#include "samples/word_list.h"
#include "slike/family_folder.h"
#include "slike/folder_check.h"
#include "slike/folder_writer.h"
#include "slike/sound_maker.h"
#include "slike/sound_placer.h"
#include "slike/voice_recorder.h"
#include "sound/ogg_file.h"
#include "sound/ready_sound.h"
#include "sound/sound_folder.h"

#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <optional>

#include <termios.h>
#include <unistd.h>

namespace {

// Leads a parent through recording letters at the terminal: a countdown, a recording, a playback,
// then one key press that keeps, repeats, skips or quits. runPosnemi drives it all: parseOptions
// reads the request, lettersToOffer fixes the order from a listing of the sound folder, and an
// inner loop stays on one letter until it is kept or skipped. Each kept take is placed in the
// folder at once, so quitting later does not undo it. KeyByKey changes the terminal before the
// first readChoice and restores it when runPosnemi returns, by whichever path.
struct Options
{
    bool newOnly = false;
    QString folder; // the family's folder unless given
    int countdownSeconds = 3;
    QString letters; // those asked for, or empty for the whole alphabet
    QString wrong;   // why the arguments cannot be used
};

// The first argument that cannot be used returns a fresh Options with only "wrong" filled in, so
// the caller must test that before the other fields. "--into" or "--countdown" as the last
// argument has no value to take and falls through to the branch for unexpected dashes.
Options parseOptions(const QStringList &arguments)
{
    Options options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QStringLiteral("--new-only")) {
            options.newOnly = true;
        } else if (argument == QStringLiteral("--into") && i + 1 < arguments.size()) {
            options.folder = arguments.at(++i);
        } else if (argument.startsWith(QStringLiteral("--into="))) {
            // 7 is the length of "--into=", so "--into=/a/b" gives "/a/b".
            options.folder = argument.mid(7);
        } else if (argument == QStringLiteral("--countdown") && i + 1 < arguments.size()) {
            // toInt returns 0 when it fails, and 0 is an accepted value meaning no countdown, so
            // only this flag tells the two apart.
            bool number = false;
            options.countdownSeconds = arguments.at(++i).toInt(&number);
            if (!number || options.countdownSeconds < 0 || options.countdownSeconds > 10)
                return Options{false, {}, 0, {}, slike_texts::countdownOutOfRange()};
        } else if (argument.startsWith(u'-')) {
            return Options{false, {}, 0, {}, slike_texts::unexpectedArgument(argument)};
        } else {
            // Composing first turns a letter typed as a base plus a combining caron into one
            // QChar, which the size test requires. The size test is needed because contains looks
            // for a substring: an empty argument or several neighbouring letters would otherwise
            // pass.
            const QString letter = argument.normalized(QString::NormalizationForm_C).toLower();
            if (letter.size() != 1 || !slovenianAlphabet().contains(letter))
                return Options{false, {}, 0, {}, slike_texts::unexpectedArgument(argument)};
            options.letters += letter;
        }
    }
    return options;
}

// The words of the sample set, which the parent says after the letter's name.
QHash<QChar, WordLine> sampleWords()
{
    // If the resource cannot be opened the map stays empty, and the walk goes on with default
    // WordLine values in its prompts.
    QFile file(QStringLiteral(":/words.txt"));
    QHash<QChar, WordLine> words;
    if (!file.open(QIODevice::ReadOnly))
        return words;
    // The lines member keeps the temporary parse result alive for the whole loop. If a character
    // has several lines, the last one wins, as insert replaces.
    for (const WordLine &line : parseWordList(file.readAll(), CodePage::centralEuropean()).lines)
        words.insert(line.character, line);
    return words;
}

// The terminal reads each key as it is pressed, without echo, for as long as the walk lasts.
class KeyByKey
{
public:
    KeyByKey()
    {
        // Fails when standard input is not a terminal, such as a pipe. The settings are then left
        // alone, active stays false, and readChoice simply reads the bytes as they come.
        if (::tcgetattr(STDIN_FILENO, &saved) != 0)
            return;
        termios raw = saved;
        // Without ICANON a key arrives without waiting for Enter. Without ISIG, Ctrl+C arrives as
        // a byte that readChoice takes as Quit, so the program returns normally and the destructor
        // restores the terminal.
        raw.c_lflag &= tcflag_t(~(ICANON | ECHO | ISIG));
        // A read waits for at least one byte and has no time limit, so on the terminal it does not
        // return empty just because the parent is thinking.
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        active = ::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    }
    KeyByKey(const KeyByKey &) = delete;
    KeyByKey &operator=(const KeyByKey &) = delete;
    ~KeyByKey()
    {
        if (active)
            ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    }

private:
    termios saved = {};
    // True only if the new settings were applied; otherwise the destructor has nothing to restore.
    bool active = false;
};

enum class Choice
{
    Keep,
    Again,
    Skip,
    Quit,
};

// the parent's answer; keys that mean nothing here are passed over
Choice readChoice(bool canKeep)
{
    for (;;) {
        char key = 0;
        const ssize_t got = ::read(STDIN_FILENO, &key, 1);
        // A read error counts as Quit too, so the loop cannot spin on a broken input.
        if (got <= 0)
            return Choice::Quit; // the input has ended
        switch (key) {
        case '\r':
        case '\n':
        case 'o':
        case 'O':
            // Without a usable take there is nothing to place, so Enter and "o" are passed over
            // and the wait goes on.
            if (canKeep)
                return Choice::Keep;
            break;
        case 'p':
        case 'P':
            return Choice::Again;
        case 's':
        case 'S':
            return Choice::Skip;
        case 'q':
        case 'Q':
        case '\x03': // Ctrl+C, which the terminal no longer turns into a signal
        // Ctrl+D, which without ICANON comes as this byte instead of ending the input.
        case '\x04':
            return Choice::Quit;
        default:
            break;
        }
    }
}

// Waits in a local event loop, so Qt events are still handled meanwhile. It needs the
// QCoreApplication that main creates first.
void waitSeconds(int seconds)
{
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Walk
{
    QString letters; // in the order they are offered
    // Counts the asked letters that have a sound, even when they are also offered again in
    // letters.
    int alreadyRecorded = 0;
};

// the letters to record: those without a sound first, in the alphabet's order, then those that
// have one, unless only new ones are wanted
Walk lettersToOffer(const Options &options, const SoundFolder &sounds)
{
    // Letters named on the command line keep the order they were typed in. For "a b c" with a
    // sound only for "a", the walk is "bca", or "bc" with --new-only, and alreadyRecorded is 1
    // both times.
    const QString asked = options.letters.isEmpty() ? slovenianAlphabet() : options.letters;
    Walk walk;
    QString recorded;
    for (const QChar letter : asked) {
        if (sounds.soundOf(letter))
            recorded += letter;
        else
            walk.letters += letter;
    }
    walk.alreadyRecorded = int(recorded.size());
    if (!options.newOnly)
        walk.letters += recorded;
    return walk;
}

} // namespace

int runPosnemi(const QStringList &arguments, const QSize &)
{
    const Options options = parseOptions(arguments);
    if (!options.wrong.isEmpty())
        return badUsage(options.wrong);
    const QString soundFolder =
        soundFolderBeside(options.folder.isEmpty() ? familyFolder().pictures : options.folder);
    SoundFolder sounds(soundFolder);
    sounds.listNow();
    const Walk walk = lettersToOffer(options, sounds);
    const QHash<QChar, WordLine> words = sampleWords();

    QTextStream out(stdout);
    // The count of recorded letters is passed only with --new-only, as otherwise those letters are
    // part of the walk.
    out << slike_sound_texts::walkHeading(soundFolder, int(walk.letters.size()),
                                          options.newOnly ? walk.alreadyRecorded : 0)
        << Qt::endl;
    const KeyByKey keys;
    int kept = 0;
    int skipped = 0;
    const SpeechEnd::Rule rule;
    for (qsizetype index = 0; index < walk.letters.size(); ++index) {
        const QChar letter = walk.letters.at(index);
        const WordLine line = words.value(letter);
        // the folder as it is now: another program, or the parent, may have changed it meanwhile
        if (index > 0)
            sounds.listNow();
        out << '\n'
            << slike_sound_texts::letterPrompt(int(index) + 1, int(walk.letters.size()), letter,
                                               line.word, line.spoken(),
                                               bool(sounds.soundOf(letter)))
            << Qt::endl;
        // A break inside the switch leaves only the switch, so this flag is what ends the letter.
        // Again leaves it false, and the countdown starts anew.
        for (bool done = false; !done;) {
            for (int second = options.countdownSeconds; second > 0; --second) {
                out << slike_sound_texts::countdown(second) << Qt::flush;
                waitSeconds(1);
            }
            out << slike_sound_texts::recordingNow() << Qt::endl;
            const Recording recording = recordVoice(rule);
            if (!recording.problem.isEmpty()) {
                reporter::tell(slike_sound_texts::deviceProblem(recording.problem));
                return SomethingWrong;
            }
            // A recording without a voice and a preparation that yields no data both end as an
            // empty ogg, and are handled alike from here on.
            const ReadySound ready =
                recording.heardVoice ? prepareSound(recording.pcm) : ReadySound{};
            const bool heard = !ready.ogg.isEmpty();
            if (heard) {
                out << slike_sound_texts::playingBack(ready.seconds) << Qt::endl;
                // What is played is decoded from the very bytes that Keep would place, so the
                // parent judges the encoded sound. A playback problem is told, but the choice is
                // still offered.
                if (const std::optional<Pcm> back = decodeWithSndfile(ready.ogg))
                    if (const QString problem = playSound(*back); !problem.isEmpty())
                        reporter::tell(slike_sound_texts::deviceProblem(problem));
            } else {
                out << slike_sound_texts::noVoiceHeard() << Qt::endl;
            }
            out << slike_sound_texts::choices(heard) << Qt::endl;
            switch (readChoice(heard)) {
            case Choice::Keep: {
                // the take replaces the letter's sound, as announced: whatever the keys
                // played before is moved aside
                const QString name = QString(letter) + QStringLiteral(".ogg");
                // Used only in the messages; placeKeySound gets the folder and the name
                // separately.
                const QString path = soundFolder + u'/' + name;
                const KeySoundPlacement placed =
                    placeKeySound(soundFolder, name, ready.ogg, true, true);
                if (placed.placed.result != PlaceResult::Placed) {
                    reporter::tell(slike_sound_texts::notKept(path, placed.placed.errorNumber));
                    return SomethingWrong;
                }
                out << slike_sound_texts::kept(path) << Qt::endl;
                for (const MovedAside &moved : placed.movedAside)
                    out << slike_sound_texts::movedAside(moved) << Qt::endl;
                // The take is already in place here, but other files are still reported as played,
                // so the walk stops with SomethingWrong instead of counting the letter as kept.
                if (!placed.stillPlayed.isEmpty()) {
                    reporter::tell(slike_sound_texts::stillPlayed(path, placed.stillPlayed,
                                                                  placed.moveErrorNumber));
                    return SomethingWrong;
                }
                ++kept;
                done = true;
                break;
            }
            case Choice::Again:
                break;
            case Choice::Skip:
                ++skipped;
                done = true;
                break;
            // Quitting is the parent's choice and not a failure, hence AllShown. The current
            // letter is counted neither as kept nor as skipped.
            case Choice::Quit:
                out << '\n' << slike_sound_texts::summary(kept, skipped) << Qt::endl;
                return AllShown;
            }
        }
    }
    out << '\n' << slike_sound_texts::summary(kept, skipped) << Qt::endl;
    return AllShown;
}
