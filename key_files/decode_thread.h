// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

class DecodeReceiver;

// Runs one decode at a time on a thread of its own, and hands what it gives to the thread the
// DecodeThread lives in. Nothing ever waits for a decode to end unless asked to: a decode that
// cannot stop at once (Qt's readers, a GStreamer element busy in its own code) is asked to and
// left to end on its own, so that a later key, or the program's end, is never held up by it.
class DecodeThread
{
public:
    // What a decode gives: called on the DecodeThread's own thread, unless it is gone by then.
    using Delivery = std::function<void()>;

    DecodeThread();
    // Asks the decode that runs to stop and leaves it: what it gives then is dropped, on its
    // thread.
    ~DecodeThread();
    DecodeThread(const DecodeThread &) = delete;
    DecodeThread &operator=(const DecodeThread &) = delete;

    // Runs work(stop_token) on a new thread; work returns the Delivery. Owns what work captures.
    template <typename Work> void run(Work work)
    {
        stopSource = std::stop_source();
        began();
        std::thread([shared = shared, stop = stopSource.get_token(),
                     work = std::move(work)]() mutable {
            hand(*shared, work(stop));
        }).detach();
    }
    // Asks the decode that runs to stop; it gives what it gives all the same.
    void stop() { stopSource.request_stop(); }
    bool stopAsked() const { return stopSource.stop_requested(); }
    // Whether no decode runs any more after at most this long.
    bool waitForDone(std::chrono::milliseconds longest);

private:
    // what the decode's thread and the owner share: the decode's thread may outlive the owner
    struct Shared
    {
        std::mutex lock;
        std::condition_variable ended;
        DecodeReceiver *receiver = nullptr;
        bool ownerGone = false;
        int running = 0;
        // what ended decodes gave, not yet taken on the owner's thread
        std::vector<Delivery> ready;
    };
    friend class DecodeReceiver;
    void began();
    static void hand(Shared &shared, Delivery delivery);

    // woken on the owner's thread when a decode has ended; its end drops wake-ups not yet made
    std::unique_ptr<DecodeReceiver> receiver;
    std::shared_ptr<Shared> shared;
    std::stop_source stopSource;
};

// Takes what ended decodes gave, on the owner's thread. It is woken by name, and what a decode gave
// goes over under the DecodeThread's own lock, so that nothing of the program's crosses threads
// inside Qt's queue.
class DecodeReceiver : public QObject
{
    Q_OBJECT

public:
    explicit DecodeReceiver(std::shared_ptr<DecodeThread::Shared> state) : shared(std::move(state))
    {}
    Q_INVOKABLE void deliver();

private:
    const std::shared_ptr<DecodeThread::Shared> shared;
};
