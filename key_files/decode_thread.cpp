// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode_thread.h"

DecodeThread::DecodeThread() : shared(std::make_shared<Shared>())
{
    shared->receiver = &receiver;
}

DecodeThread::~DecodeThread()
{
    stopSource.request_stop();
    // under the lock, so that a decode that ends now either has queued its delivery to the
    // receiver, which drops it as it goes, or sees the owner gone
    const std::lock_guard locked(shared->lock);
    shared->ownerGone = true;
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
        if (!shared.ownerGone)
            QMetaObject::invokeMethod(shared.receiver, std::move(delivery), Qt::QueuedConnection);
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
