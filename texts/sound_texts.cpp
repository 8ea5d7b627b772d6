// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_texts.h"

#include "numbers.h"
#include "reasons.h"

#include "platform/file_access.h"
#include "platform/picture_decoder.h"

namespace soundTexts {

// Words the reasons and messages about sound, keeping no state but one constant string. The
// reasons are bare clauses, with no capital or full stop, because they are set inside a sentence:
// cannotPlay puts one after a colon, noSoundServer in brackets, and because() reorders one to
// follow "ker".
QString notASound()
{
    return QStringLiteral("datoteka ni zvok");
}

QString notAKnownSound()
{
    return QStringLiteral("datoteka ni zvok v obliki, ki jo sistem pozna");
}

QString emptyFile()
{
    return QStringLiteral("datoteka je prazna");
}

// Whole-number division drops a part of a MiB: 10485760 bytes read as 10, 1572864 as 1.
QString fileTooLarge(qint64 maxBytes)
{
    return QStringLiteral("datoteka je večja od %1 MiB").arg(maxBytes / (1024 * 1024));
}

QString tooLong(double maxSeconds)
{
    return QStringLiteral("zvok je daljši od %1 s").arg(texts::figure(maxSeconds));
}

// The rate stays in Hz while the limits are cut to whole kHz, so 8000 reads as 8 and 44100 as 44.
QString sampleRateOutOfBounds(int rate, int minRate, int maxRate)
{
    return QStringLiteral("frekvenca vzorčenja zvoka je %1 Hz, zunaj meja od %2 do %3 kHz")
        .arg(rate)
        .arg(minRate / 1000)
        .arg(maxRate / 1000);
}

QString tooManyChannels(int channels, int maxChannels)
{
    return QStringLiteral("število kanalov zvoka je %1, več od %2").arg(channels).arg(maxChannels);
}

QString decodeTooSlow()
{
    return QStringLiteral("branje zvoka je trajalo predolgo");
}

QString decodeStopped()
{
    return QStringLiteral("branje zvoka je ustavljeno");
}

QString noDecoder()
{
    return QStringLiteral("sistem nima dekodirnika zvoka (GStreamer)");
}

QString unreadable(const FileHandle &unopened)
{
    return texts::reason(problemOf(unopened)).statement;
}

QString unreadable()
{
    return QStringLiteral("datoteke ni mogoče prebrati");
}

// the decoder's own words, in English, are left out: they would tell a parent nothing more
QString damaged()
{
    return QStringLiteral("zvok je poškodovan");
}

// Moves the first " je " to the front: in "zvok je poškodovan" it is found at 4, so "zvok" and the
// text from 8 on are joined behind "je".
QString because(const QString &reason)
{
    // the clause itself, not the system's words in brackets after it
    static const QString clitic = QStringLiteral(" je ");
    const qsizetype at = reason.indexOf(clitic);
    // A clitic found after the first bracket belongs to quoted words, so the clause stays as it
    // is.
    if (at < 0 || (reason.contains(u'(') && at > reason.indexOf(u'(')))
        return reason; // "datoteka ni zvok": no clitic, the same words after "ker"
    return QStringLiteral("je ") + reason.left(at) + u' ' + reason.mid(at + clitic.size());
}

// One arg call fills both places in a single pass, so a "%2" within the file name is not taken for
// a marker.
QString cannotPlay(const QString &file, const QString &problem)
{
    return QStringLiteral("Zvoka »%1« ni mogoče predvajati: %2. Tipka ostane tiha.")
        .arg(file, problem);
}

QString noSoundServer(const QString &reason)
{
    return QStringLiteral("Zvok ni na voljo (%1), zato program teče brez zvoka.").arg(reason);
}

QString soundServerBack()
{
    return QStringLiteral("Zvok je spet na voljo.");
}

QString noOutput()
{
    return QStringLiteral("ni zvočnega strežnika ali naprave");
}

QString outputRefused()
{
    return QStringLiteral("zvočni strežnik ne sprejme zvoka");
}

QString serverGone()
{
    return QStringLiteral("zvočni strežnik se je ustavil");
}

// Each place is filled in before it is joined on, so a percent sign in a path stays as it is. An
// empty list leaves just "knjižnice zvoka ni".
QString soundModuleMissing(const QStringList &looked)
{
    QString places;
    for (const QString &place : looked)
        places += QStringLiteral(" ne v »%1«").arg(place);
    return QStringLiteral("knjižnice zvoka ni") + places;
}

QString soundModuleRefused(const QString &path, const QString &systemWords)
{
    return QStringLiteral("knjižnice zvoka »%1« ni mogoče naložiti: %2").arg(path, systemWords);
}

QString soundModuleForeign(const QString &path)
{
    return QStringLiteral("»%1« ni knjižnica zvoka te različice programa").arg(path);
}

} // namespace soundTexts
