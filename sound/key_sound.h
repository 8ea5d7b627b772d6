// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/code_page.h"
#include "sound/sound_cache.h"
#include "sound/sound_decode_thread.h"
#include "sound/sound_folder.h"
#include "sound/sound_output.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

// What a key press says: the typed character's sound from the folder Zvoki, or silence. Every
// key stops the sound that plays, so that only the latest key is heard.
//
// The key never waits for a decode. A sound decoded before from the same state of its file
// starts at once from the cache; any other is decoded on a worker thread and starts when ready,
// unless a later key has come by then. While no key is typed, the folder's sounds are decoded
// ahead on a low-priority thread, as far as the cache holds them. The folder is listed on a thread
// of its own, again whenever it changes. A file that cannot be played
// counts as missing and is told of once, as a line for standard error. The sound server is
// first asked for when the folder is found to hold a sound file.
class KeySound : public QObject
{
    Q_OBJECT

public:
    // Throws std::runtime_error when the system lacks the code page.
    explicit KeySound(QObject *parent = nullptr,
                      const QString &folderPath = soundFolderName.toString(),
                      int latencyMilliseconds = SoundOutput::defaultLatencyMilliseconds);
    // Ends the output on its own thread, then the thread.
    ~KeySound() override;

    // The text a key press delivered, as the letter display is given it: of several characters
    // the last one of the code page counts, and a text with none changes nothing.
    void keyPress(const QString &typed);

    // How long the program waits after a key before it decodes ahead, in milliseconds.
    static constexpr int idleBeforeDecodingAhead = 250;

signals:
    // A line for standard error.
    void tell(const QString &line);
    // A sound was to play and there was no sound server.
    void ranSilent();

private:
    void play(const QString &file, const CachedSound &sound);
    void playNow(std::shared_ptr<const Pcm> sound);
    void openOutput();
    void keyDecoded(const SoundOutcome &outcome);
    void aheadDecoded(const SoundOutcome &outcome);
    void startWaiting();
    void decodeAhead();
    void keep(const SoundOutcome &outcome);
    void say(QChar typed);
    void folderListed();

    const CodePage codePage = CodePage::centralEuropean();
    SoundFolder folder;
    // the folder's names, listed on a thread of their own: a key never waits for a listing
    FolderListing listing;
    // a key typed before the first listing, looked up once it is made
    std::optional<std::pair<std::uint64_t, QChar>> waitingForListing;
    SoundCache sounds;
    // the output runs on a thread of its own, so that it feeds the server in time however long
    // the window takes to paint a key
    QThread outputThread;
    std::unique_ptr<SoundOutput> output;
    bool outputOpened = false;
    std::uint64_t latestKey = 0;

    SoundDecodeThread keyDecoder;
    std::optional<std::uint64_t> keyDecoderFor;
    // the latest key's decode, when the key decoder is busy with an older key's
    struct Waiting
    {
        std::uint64_t key = 0;
        SoundRequest request;
        FileHandle file;
    };
    std::optional<Waiting> waiting;

    SoundDecodeThread aheadDecoder;
    std::optional<std::uint64_t> aheadDecoderFor;
    QTimer idle;
    int aheadFrom = 0; // the listing the decode ahead's list was made from
    QStringList toDecodeAhead;
    QSet<QString> told;
};
