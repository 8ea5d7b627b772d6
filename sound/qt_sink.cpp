// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_sink.h"

#include <utility>

QtSink::QtSink(int latencyMilliseconds) : output(std::make_unique<SoundOutput>(latencyMilliseconds))
{
    output->moveToThread(&thread);
    // set before the first open(), and called on the output's thread, as the interface allows
    QObject::connect(
        output.get(), &SoundOutput::heard, output.get(),
        [this](bool running, const QString &reason) {
            if (statusChanged)
                statusChanged(running, reason);
        },
        Qt::DirectConnection);
    thread.start(QThread::TimeCriticalPriority);
}

QtSink::~QtSink()
{
    QMetaObject::invokeMethod(output.get(), "release", Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    // back on this thread: destroyed here, after its own thread has ended
}

void QtSink::setStatusChanged(StatusChanged changed)
{
    statusChanged = std::move(changed);
}

void QtSink::open()
{
    QMetaObject::invokeMethod(output.get(), "open", Qt::QueuedConnection);
}

void QtSink::play(std::shared_ptr<const Pcm> sound)
{
    output->post(std::move(sound));
}
