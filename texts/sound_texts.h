// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class FileHandle;

// The words of the sound: why a file cannot be played, and what the program tells of its sound.
namespace soundTexts {

QString notASound();
// a file no decoder of the system takes: a playlist, or a sound whose decoder is not installed
QString notAKnownSound();
QString emptyFile();
QString fileTooLarge(qint64 maxBytes);
QString tooLong(double maxSeconds);
// main clauses, after a colon, as the others of the list, with "je" before any figure so that
// the clause after "ker" is the same words with "je" first
QString sampleRateOutOfBounds(int rate, int minRate, int maxRate);
QString tooManyChannels(int channels, int maxChannels);
QString decodeTooSlow();
QString decodeStopped();
QString noDecoder();
// A sound file that could not be opened, in the reason pictures give for it: the system's
// words, English in most locales, are left out.
QString unreadable(const FileHandle &unopened);
// A sound file that was opened but could not be read.
QString unreadable();
QString damaged();
// Each text above is a main clause, "zvok je poškodovan"; this is the same reason as the clause
// after "ker", "je zvok poškodovan": Slovenian puts the clitic "je" right after the conjunction.
QString because(const QString &reason);
// "bigletters: ..." lines on standard error
QString cannotPlay(const QString &file, const QString &problem);
QString noSoundServer(const QString &reason);
QString soundServerBack();
QString noOutput();
QString outputRefused();
QString serverGone();
// why the program has no sound module, the reason given to noSoundServer: none in any of the
// places looked in, one the system refused to load (in the system's words), one of another build
QString soundModuleMissing(const QStringList &looked);
QString soundModuleRefused(const QString &path, const QString &systemWords);
QString soundModuleForeign(const QString &path);

} // namespace soundTexts
