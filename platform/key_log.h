// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>

// What each key did, one line an event, for reading afterwards why a key showed late or never:
// the key, the file it looked at, the way its picture came (the cache, a decode, a listing),
// and when it was shown. Written only where the environment variable BIGLETTERS_KEY_LOG names a
// file, appended to; otherwise every call is one test of a pointer. Lines are gathered in memory
// and written by flush, which the owner calls once the key's paint is done, so that the key
// itself never waits for the disk.
//
// A line: milliseconds since the log was opened, the key's number, the event, its detail.
//   12.345 7 key a
//   12.391 7 decode Slike/a.jpg
class KeyLog
{
public:
    static constexpr const char *variable = "BIGLETTERS_KEY_LOG";

    // Open where the variable names a file that can be appended to; closed otherwise.
    static KeyLog fromEnvironment();
    // Appends to the file at path; closed when it cannot be opened.
    explicit KeyLog(const QString &path);
    KeyLog() = default;

    bool isOpen() const { return file != nullptr; }
    void note(std::uint64_t key, const char *event, const QString &detail = QString());
    // Writes what was noted since the last flush.
    void flush();

private:
    struct Closer
    {
        void operator()(std::FILE *stream) const { std::fclose(stream); }
    };
    std::unique_ptr<std::FILE, Closer> file;
    QElapsedTimer clock;
    QByteArray pending;
};
