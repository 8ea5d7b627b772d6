// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_texts.h"

namespace soundTexts {

QString notASound()
{
    return QStringLiteral("datoteka ni zvok");
}

QString emptyFile()
{
    return QStringLiteral("datoteka je prazna");
}

QString fileTooLarge(qint64 maxBytes)
{
    return QStringLiteral("datoteka je večja od %1 MiB").arg(maxBytes / (1024 * 1024));
}

QString tooLong(double maxSeconds)
{
    return QStringLiteral("zvok je daljši od %1 s").arg(maxSeconds);
}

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
    return QStringLiteral("branje zvoka je bilo ustavljeno");
}

QString noDecoder()
{
    return QStringLiteral("sistem nima dekodirnika zvoka (GStreamer)");
}

QString unreadable(const QString &reason)
{
    return QStringLiteral("datoteke ni mogoče prebrati (%1)").arg(reason);
}

QString damaged(const QString &reason)
{
    return QStringLiteral("zvok je poškodovan (%1)").arg(reason);
}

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

} // namespace soundTexts
