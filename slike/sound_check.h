// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QList>
#include <QString>

// What a key says, as the program decides it: its own sound or nothing. There is no placeholder
// sound.
struct KeySoundVerdict
{
    QChar key;
    QString file; // the name in the sound folder of the sound the key plays; empty for silence
    // the name of the key's own sound where the program refuses it, and so the key is silent,
    // and the decoder's words why
    QString refused;
    QString refusal;
};

enum class SoundProblemKind
{
    CannotPlay, // a file a key would play that does not decode: the program treats it as missing
    TooLoud,    // louder than the folder's loudness or peaking over its ceiling: the program
                // plays it lower
    Silent,     // it decodes, but holds no sound
    NoKey,      // a sound file no key plays
};

struct SoundProblem
{
    SoundProblemKind kind;
    QString file;
    QString detail;            // CannotPlay: the decoder's own words
    double integratedLufs = 0; // TooLoud
    double truePeakDbtp = 0;   // TooLoud
};

struct SoundReport
{
    QString folder;
    bool folderExists = false;
    QList<KeySoundVerdict> keys; // the same keys, in the same order, as the picture report's
    QList<SoundProblem> problems;

    // No sound a key would play is refused.
    bool nothingRefused() const;
};

// Judges the sound folder as the program does: its names (SoundFolder), its decoder and its
// loudness limit, for the keys given.
SoundReport checkSoundFolder(const QString &soundFolder, const QList<QChar> &keys);
