// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode_thread.h"

DecodeThread::DecodeThread() : shared(std::make_shared<Shared>())
{
    receiver = std::make_unique<DecodeReceiver>(shared);
    shared->receiver = receiver.get();
}

DecodeThread::~DecodeThread()
{
    stopSource.request_stop();
    // under the lock, so that a decode that ends now either has woken the receiver, which
    // drops the wake-up as it goes, or sees the owner gone
    std::vector<Delivery> dropped;
    {
        const std::lock_guard locked(shared->lock);
        shared->ownerGone = true;
        dropped.swap(shared->ready);
    }
}

void DecodeThread::began()
{
    const std::lock_guard locked(shared->lock);
    ++shared->running;
}

void DecodeThread::hand(Shared &shared, Delivery delivery)
{
    {
        const std::lock_guard locked(shared.lock);
        if (!shared.ownerGone) {
            shared.ready.push_back(std::move(delivery));
            QMetaObject::invokeMethod(shared.receiver, "deliver", Qt::QueuedConnection);
        }
        --shared.running;
    }
    shared.ended.notify_all();
    // a delivery nobody takes any more goes here, on the decode's thread, outside the lock
}

bool DecodeThread::waitForDone(std::chrono::milliseconds longest)
{
    std::unique_lock locked(shared->lock);
    return shared->ended.wait_for(locked, longest, [this] { return shared->running == 0; });
}

void DecodeReceiver::deliver()
{
    std::vector<DecodeThread::Delivery> taken;
    {
        const std::lock_guard locked(shared->lock);
        taken.swap(shared->ready);
    }
    for (const DecodeThread::Delivery &delivery : taken)
        delivery();
}
