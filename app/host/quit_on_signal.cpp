// SPDX-License-Identifier: GPL-3.0-or-later
#include "quit_on_signal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> endingSignals{SIGTERM, SIGINT, SIGHUP};

// where the handler writes: a handler may only call what is async-signal-safe, so the event
// loop does the rest
int handlerEnd = -1;

extern "C" void onEndingSignal(int number)
{
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(handlerEnd, &byte, 1);
}

} // namespace

QuitOnSignal::QuitOnSignal()
{
    // neither end reaches the nested server or any other program the host starts
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    handlerEnd = ends[1];
    notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &QuitOnSignal::quit);
    struct sigaction action = {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : endingSignals)
        ::sigaction(number, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal()
{
    if (ends[0] < 0)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int number : endingSignals)
        ::sigaction(number, &action, nullptr);
    handlerEnd = -1;
    ::close(ends[0]);
    ::close(ends[1]);
}

void QuitOnSignal::quit()
{
    unsigned char number = 0;
    if (::read(ends[0], &number, 1) == 1)
        QCoreApplication::exit(128 + number);
}
