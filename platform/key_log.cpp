// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_log.h"

#include <QFile>

// An unset variable and an empty one both give an empty path, and so a closed log whose note and
// flush return at once.
KeyLog KeyLog::fromEnvironment()
{
    const QString path = qEnvironmentVariable(variable);
    return path.isEmpty() ? KeyLog() : KeyLog(path);
}

// The clock starts before the first note, which reads it. The "e" in the mode closes the file in
// programs started by exec.
KeyLog::KeyLog(const QString &path) : file(std::fopen(QFile::encodeName(path).constData(), "ae"))
{
    clock.start();
    note(0, "opened");
    flush();
}

void KeyLog::note(std::uint64_t key, const char *event, const QString &detail)
{
    if (!file)
        return;
    // Nanoseconds to milliseconds with three decimals: 12345000 becomes 12.345.
    pending += QByteArray::number(double(clock.nsecsElapsed()) / 1e6, 'f', 3);
    pending += ' ';
    pending += QByteArray::number(static_cast<qulonglong>(key));
    pending += ' ';
    pending += event;
    if (!detail.isEmpty()) {
        pending += ' ';
        pending += detail.toUtf8();
    }
    pending += '\n';
}

void KeyLog::flush()
{
    if (!file || pending.isEmpty())
        return;
    std::fwrite(pending.constData(), 1, static_cast<std::size_t>(pending.size()), file.get());
    std::fflush(file.get());
    pending.clear();
}
