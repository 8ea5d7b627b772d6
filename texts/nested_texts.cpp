// SPDX-License-Identifier: GPL-3.0-or-later
#include "nested_texts.h"

namespace texts::nested {

namespace {

// what every message ends with: the two ways to a screen a child cannot leave
QString whatToDo()
{
    return QStringLiteral("Prijavite otroka v sejo »bigletters (otroška seja)« ali pa "
                          "program zaženite na zaslonu z ločljivostjo 1024 × 768.");
}

QString withAdvice(const QString &why)
{
    // An empty line separates the reason from the advice.
    return why + u'\n' + u'\n' + whatToDo();
}

} // namespace

QString keyboardNotHeld()
{
    // The reason names the risk: keys that go to another program could let the child out.
    return withAdvice(QStringLiteral(
        "Program bigletters se ne zažene, ker tipkovnico drži drug program: otrok bi lahko s "
        "tipkami zapustil program."));
}

QString screenTooSmall(int width, int height)
{
    // The width fills %1 and the height %2, so 800 and 600 read "(800 × 600)". The required 1024 ×
    // 768 is fixed text.
    return withAdvice(QStringLiteral("Program bigletters se ne zažene, ker je zaslon (%1 × %2) "
                                     "manjši od 1024 × 768.")
                          .arg(width)
                          .arg(height));
}

QString notFullScreen()
{
    return withAdvice(QStringLiteral("Program bigletters se ne zažene, ker upravljalnik oken ne "
                                     "pusti, da bi njegovo okno pokrilo ves zaslon."));
}

QString serverMissing()
{
    // This names the package to install, which sets it apart from serverFailed, where Xephyr is
    // present but did not start.
    return withAdvice(QStringLiteral(
        "Zaslon nima načina 1024 × 768, program Xephyr, ki bi ga pokazal na sredini zaslona, pa "
        "ni nameščen (paket xserver-xephyr)."));
}

QString serverFailed()
{
    return withAdvice(QStringLiteral("Zaslon nima načina 1024 × 768, program Xephyr, ki bi ga "
                                     "pokazal na sredini zaslona, pa se ni zagnal."));
}

QString noCookie(const QString &file)
{
    // An empty name means that the --auth option was not given, so the message explains the
    // option. Any other name is taken as a file without a readable cookie. Neither text ends with
    // the advice for parents, unlike the messages above.
    if (file.isEmpty())
        return QStringLiteral("Program bigletters-host potrebuje možnost --auth DATOTEKA: datoteko "
                              "xauth s piškotkom vgnezdenega zaslona, ki jo naredi "
                              "bigletters-launch.");
    return QStringLiteral("V datoteki %1 ni piškotka vgnezdenega zaslona, ki bi ga "
                          "bigletters-host lahko prebral.")
        .arg(file);
}

QString noX11(const QString &platform)
{
    // The platform name is quoted as it was passed: "wayland" appears as »wayland«.
    return QStringLiteral("Program bigletters-host teče samo na strežniku X, ne na »%1«.")
        .arg(platform);
}

} // namespace texts::nested
