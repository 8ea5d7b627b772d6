// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_access.h"
#include "sound/pcm.h"
#include "sound/sound_sink.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

// The keys' sounds on their way to the sink, through a thread of its own: the thread a key comes
// on (the GUI's, which paints the key next) hands over what the key says and goes on, without a
// file-system call and without waiting for the sink. Everything the sink is told goes through
// this thread, in the order it was handed over, so a later key's sound replaces an earlier one's
// whichever thread found either.
//
// A key's sound decoded before is handed over with the state of its file it was decoded from:
// this thread opens the file and plays the sound at once if the file is still in that state.
// Any other key's file is opened here as well, and handed back open, with its state, to be
// decoded.
class KeyPlayer
{
public:
    // A key's file that was not in the state a sound was held for (or none was held), open.
    struct Unheld
    {
        std::uint64_t key = 0;
        QString file;
        FileHandle handle;
        std::optional<FileIdentity> identity;
    };
    // Called on the player's thread.
    using HandBack = std::function<void(Unheld unheld)>;

    // The sink is told its status changes go to statusChanged before anything else.
    KeyPlayer(std::unique_ptr<SoundSink> output, SoundSink::StatusChanged statusChanged,
              HandBack handBack);
    // Drops what was not yet taken, waits for what is under way, then ends the sink.
    ~KeyPlayer();
    KeyPlayer(const KeyPlayer &) = delete;
    KeyPlayer &operator=(const KeyPlayer &) = delete;

    // SoundSink::open, on the player's thread.
    void open();
    // SoundSink::play, on the player's thread: null only ends the sound that plays.
    void play(std::shared_ptr<const Pcm> sound);
    // The key's sound: what plays ends at once; then held plays if file is still in heldState,
    // or else the open file goes back through handBack. Without held, it always goes back.
    void playKey(std::uint64_t key, QString file, std::optional<FileIdentity> heldState,
                 std::shared_ptr<const Pcm> held);
    // As playKey without a sound held, and without ending the one that plays.
    void openForKey(std::uint64_t key, QString file);

private:
    struct Job
    {
        enum class Kind
        {
            Open,
            Play,
            KeyFile
        };
        Kind kind = Kind::Play;
        std::shared_ptr<const Pcm> sound{};
        std::uint64_t key = 0;
        QString file{};
        std::optional<FileIdentity> heldState{};
        bool endFirst = false;
    };

    void hand(Job job);
    void run(const std::stop_token &stop);
    void take(Job job);

    const std::unique_ptr<SoundSink> sink;
    const HandBack handBack;
    std::mutex lock;
    std::condition_variable_any handed;
    std::deque<Job> jobs;
    // started once the members above are made, and joined before they go
    std::jthread thread;
};
