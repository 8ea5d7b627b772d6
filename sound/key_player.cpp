// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_player.h"

#include <utility>

KeyPlayer::KeyPlayer(std::unique_ptr<SoundSink> output, SoundSink::StatusChanged statusChanged,
                     HandBack handedBack)
    : sink(std::move(output)), handBack(std::move(handedBack))
{
    // Set before the thread starts, as the sink is used from that thread afterwards.
    sink->setStatusChanged(std::move(statusChanged));
    thread = std::jthread([this](const std::stop_token &stop) { run(stop); });
}

KeyPlayer::~KeyPlayer()
{
    // The stop request wakes a thread waiting on an empty queue. The join then waits out the job
    // under way, which may still call handBack, so whatever that reaches must live until here.
    thread.request_stop();
    thread.join();
    // the sink goes with its member, after the thread that used it
}

void KeyPlayer::open()
{
    hand(Job{.kind = Job::Kind::Open});
}

void KeyPlayer::play(std::shared_ptr<const Pcm> sound)
{
    hand(Job{.kind = Job::Kind::Play, .sound = std::move(sound)});
}

void KeyPlayer::playKey(std::uint64_t key, QString file, std::optional<FileIdentity> heldState,
                        std::shared_ptr<const Pcm> held)
{
    hand(Job{.kind = Job::Kind::KeyFile,
             .sound = std::move(held),
             .key = key,
             .file = std::move(file),
             .heldState = heldState,
             .endFirst = true});
}

void KeyPlayer::openForKey(std::uint64_t key, QString file)
{
    hand(Job{.kind = Job::Kind::KeyFile, .key = key, .file = std::move(file)});
}

void KeyPlayer::hand(Job job)
{
    {
        const std::lock_guard handing(lock);
        jobs.push_back(std::move(job));
    }
    // Notified after the lock is released, so the woken thread does not run straight into it.
    handed.notify_one();
}

void KeyPlayer::run(const std::stop_token &stop)
{
    for (;;) {
        Job job;
        {
            std::unique_lock waiting(lock);
            if (!handed.wait(waiting, stop, [this] { return !jobs.empty(); }))
                return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        // Runs without the lock, so a slow file or sink does not hold up the thread that hands
        // over the next key.
        take(std::move(job));
    }
}

void KeyPlayer::take(Job job)
{
    switch (job.kind) {
    case Job::Kind::Open:
        sink->open();
        return;
    case Job::Kind::Play:
        sink->play(std::move(job.sound));
        return;
    case Job::Kind::KeyFile:
        break;
    }
    // the sound before ends now, however long the file takes to open
    if (job.endFirst)
        sink->play(nullptr);
    // The state is read from the open handle, not from the path again, so it belongs to the very
    // file that is handed back for decoding.
    FileHandle handle = openRegularFile(job.file);
    const std::optional<FileIdentity> identity = identityOf(handle);
    // identity has to be present: two empty optionals compare equal, and a file without a state
    // would otherwise match a missing heldState and play the held sound.
    if (job.sound && identity && identity == job.heldState) {
        sink->play(std::move(job.sound));
        return;
    }
    // A file that could not be opened comes this way too, without an identity, so the receiver
    // must check the handle.
    handBack(Unheld{job.key, std::move(job.file), std::move(handle), identity});
}
