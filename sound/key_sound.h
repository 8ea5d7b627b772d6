// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "key_files/folder_listing.h"
#include "key_files/racy_recheck.h"
#include "platform/code_page.h"
#include "sound/key_player.h"
#include "sound/sound_cache.h"
#include "sound/sound_decoding.h"
#include "sound/sound_folder.h"
#include "sound/sound_sink.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// What a key press says: the typed character's sound from the folder Zvoki, or silence. Every
// key ends the sound that plays, so that only the latest key is heard.
//
// The key never waits for a decode, nor for the file system. A sound decoded before starts at
// once, once the player's thread has found its file in the state it was decoded from; any other
// is decoded on a decode lane and starts when ready, unless a later key has come by then, which
// stops that decode. While no key is typed, the folder's sounds are decoded ahead, as far as the
// cache holds them. The folder is listed on a thread of its own, again whenever it changes. A file
// that cannot be played counts as missing and is told of once, as a line for standard error.
//
// The sound goes out through a SoundSink, which only the player's thread uses. It is first opened
// when the folder is found to hold a sound file; while it is not heard, every key that has a sound
// opens it again before it plays, so that a sound server that comes late, or comes back after any
// number of tries, is heard at the next key. Each change is told once: silence, when a sound was
// wanted, and the return.
class KeySound : public QObject
{
    Q_OBJECT

public:
    // Throws std::runtime_error when the system lacks the code page. decode is the program's own
    // but for tests.
    explicit KeySound(std::unique_ptr<SoundSink> output, QObject *parent = nullptr,
                      const QString &folderPath = soundFolderName.toString(),
                      SoundDecodeFunction decode = decodeSafely);
    // Ends the sink first, then leaves any decode that still runs to end on its own.
    ~KeySound() override;

    // The text a key press delivered, as the letter display is given it: of several characters
    // the last one of the code page counts, and a text with none changes nothing. Called at the
    // key, before its paint: what it does on this thread is a lookup in memory and a hand-over.
    void keyPress(const QString &typed);

    // Stops every decode, and starts none any more: the program is ending.
    void stopDecoding();
    // Whether no decode runs any more after at most this long.
    bool waitForDecodes(std::chrono::milliseconds longest);

    // How long the program waits after a key before it decodes ahead, in milliseconds.
    static constexpr int idleBeforeDecodingAhead = 250;

signals:
    // A line for standard error.
    void tell(const QString &line);
    // A sound was to play and there was no sound server.
    void ranSilent();
    // A file was decoded, for a key or ahead: lets tests see which work ran.
    void decoded(const QString &file, bool ahead);

private:
    // the latest key, while its sound is decoded
    struct PendingKey
    {
        std::uint64_t key = 0;
        QString file;
    };

    // What the player's and the sink's threads handed over, woken by name: nothing of the
    // program's crosses threads inside Qt's queue.
    Q_INVOKABLE void takeHanded();
    void say(QChar typed);
    void keyFileOpened(KeyPlayer::Unheld unheld);
    void decodeFor(const QString &file, FileHandle handle,
                   const std::optional<FileIdentity> &identity);
    void play(const QString &file, const CachedSound &sound);
    void playNow(std::shared_ptr<const Pcm> sound);
    void wantHeard();
    void openOutput();
    void statusChanged(bool nowHeard, const QString &reason);
    void tellSilent();
    void keep(const SoundOutcome &outcome, bool ahead);
    void keyDecoded(std::uint64_t key, const SoundOutcome &outcome);
    void aheadDecoded(std::uint64_t key, const SoundOutcome &outcome);
    bool waitsFor(std::uint64_t key, const QString &file) const;
    void folderListed();
    bool mayDecodeAhead() const;
    void decodeAhead();
    bool verifyAhead();

    const CodePage codePage = CodePage::centralEuropean();
    SoundFolder folder;
    // the folder's names, listed on a thread of their own: a key never waits for a listing
    FolderListing listing;
    // a key typed before the first listing, looked up once it is made
    std::optional<std::pair<std::uint64_t, QChar>> waitingForListing;
    SoundCache sounds;
    SoundDecodes decoders;
    std::uint64_t latestKey = 0;
    std::optional<PendingKey> pending;
    bool ending = false;

    QTimer idle;
    int aheadFrom = 0; // the listing the decode ahead's list was made from
    QStringList toDecodeAhead;
    // files whose entries were kept too soon after their last change to be trusted: decoded
    // once more ahead, once that time is past, so that their next key finds them trusted
    QStringList toVerify;
    // when the first of them is trusted, if it lies ahead
    QTimer verifyLater;
    QSet<QString> told;

    // the sink's state as last told, on this thread
    bool outputOpened = false;
    bool heard = false;
    // the sink reported it is not heard since it last was, and why
    std::optional<QString> silentBecause;
    // a sound was played since the sink was last heard
    bool soundWanted = false;
    bool toldSilent = false;
    // what the player's and the sink's threads hand over, for takeHanded
    struct Handed
    {
        std::mutex lock;
        std::vector<std::pair<bool, QString>> statuses; // heard, and why not
        std::vector<KeyPlayer::Unheld> opened;
    };
    Handed handed;
    // last, so that it goes first: nothing it hands back, and no status change of its sink,
    // comes after its end
    KeyPlayer player;
};
