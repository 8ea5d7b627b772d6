// SPDX-License-Identifier: GPL-3.0-or-later
// The sentences of the program and of bigletters-slike that take a count or a figure, and the
// reasons a sound gives none after "ker": as a Slovene writes them. Counts agree with their
// noun by the last two digits (1 črka, 2 črki, 3 in 4 črke, 5 črk; 101 as 1), figures have a
// decimal comma and a true minus sign (−4,7).
#include "app/slike/slike_sound_texts.h"
#include "app/slike/slike_texts.h"
#include "texts/numbers.h"
#include "texts/sound_texts.h"
#include "texts/texts.h"

#include <QTest>

// One table holds every sentence. The texts are made while sentence_data fills the table, so the
// test itself only compares two finished strings.
class TestTexts : public QObject
{
    Q_OBJECT

private slots:
    void sentence_data();
    void sentence();
};

namespace {

// Folder and last argument are fixed, so the rows differ by the number of letters only.
QString walk(int letters)
{
    return slike_sound_texts::walkHeading(QStringLiteral("Zvoki"), letters, 0);
}

// The expected heading, with the count put in as already written out. The noun's form thus comes
// from the row and not from the code being tested.
QString walkSaying(const char *count)
{
    return QStringLiteral("Snemanje glasov v Zvoki: %1. Pri vsaki povejte črko in besedo, ko se "
                          "izpiše »Snemam«.")
        .arg(QString::fromUtf8(count));
}

// Takes one problem's sentence out of a whole folder's report: section drops the first line,
// mid(2) the two characters that open the next. Any further lines are kept, so an unexpected one
// would show up as a difference.
QString soundProblem(const SoundProblem &problem)
{
    return slike_sound_texts::problems({QStringLiteral("Zvoki"), true, {}, {problem}})
        .section(u'\n', 1)
        .mid(2);
}

// The reason stays empty, as this sentence is made from the two figures.
QString tooLoud(double lufs, double dbtp)
{
    return soundProblem({SoundProblemKind::TooLoud, QStringLiteral("g.mp3"), {}, lufs, dbtp});
}

// The opposite of tooLoud: the reason makes the sentence and the figures stay 0.
QString cannotPlay(const QString &reason)
{
    return soundProblem({SoundProblemKind::CannotPlay, QStringLiteral("g.mp3"), reason, 0, 0});
}

// The sound's reason goes in last. The PictureProblem before it must leave no trace in the
// sentence, which speaks of the sound alone.
QString soundNotMade(const QString &reason)
{
    return slike_sound_texts::notMade(QStringLiteral("g.mp3"),
                                      {MakeResult::SourceRefused, QStringLiteral("Zvoki/g.ogg"),
                                       PictureProblem::Unreadable, 0, reason});
}

// `size` is the whole picture and `shown` the part that can be seen; the fields this kind of
// problem does not need are left empty.
QString cut(QSize size, QSize shown)
{
    return slike_texts::problem({FolderProblemKind::Cut,
                                 QStringLiteral("k.jpg"),
                                 PictureProblem::None,
                                 {},
                                 size,
                                 shown,
                                 {},
                                 {}});
}

} // namespace

void TestTexts::sentence_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("expected");
    // The expected text is decoded as UTF-8, which č, − and » need. The rows for the walk do
    // without this helper, because walkSaying already returns a QString.
    const auto row = [](const char *name, const QString &sentence, const char *expected) {
        QTest::newRow(name) << sentence << QString::fromUtf8(expected);
    };
    // the four forms, by the last two digits
    row("0 letters", texts::letters(0), "0 črk");
    row("1 letter", texts::letters(1), "1 črka");
    row("2 letters", texts::letters(2), "2 črki");
    row("3 letters", texts::letters(3), "3 črke");
    row("4 letters", texts::letters(4), "4 črke");
    row("5 letters", texts::letters(5), "5 črk");
    // 11 ends in 1 but does not take the form of 1: the last two digits decide, and 11, 12 and 14
    // all go with 5.
    row("11 letters", texts::letters(11), "11 črk");
    row("12 letters", texts::letters(12), "12 črk");
    row("14 letters", texts::letters(14), "14 črk");
    row("21 letters", texts::letters(21), "21 črk");
    row("25 letters", texts::letters(25), "25 črk");
    row("101 letters", texts::letters(101), "101 črka");
    row("102 letters", texts::letters(102), "102 črki");
    row("103 letters", texts::letters(103), "103 črke");
    row("104 letters", texts::letters(104), "104 črke");
    row("105 letters", texts::letters(105), "105 črk");
    // 111 leaves 11, so it takes the form of 11 and not that of 101.
    row("111 letters", texts::letters(111), "111 črk");
    // 1001 leaves 1 and takes the singular; the number also has no thousands separator.
    row("1001 letters", texts::letters(1001), "1001 črka");
    // the walk of posnemi says how many letters it offers
    QTest::newRow("walk of 1") << walk(1) << walkSaying("1 črka");
    QTest::newRow("walk of 2") << walk(2) << walkSaying("2 črki");
    QTest::newRow("walk of 4") << walk(4) << walkSaying("4 črke");
    QTest::newRow("walk of 25") << walk(25) << walkSaying("25 črk");
    // figures
    row("one decimal", texts::figure(1.3, 1), "1,3");
    row("a minus sign", texts::figure(-4.7, 1), "−4,7");
    // 1.25 is exact in binary, so this is a true tie and must go up; rounding halves to even would
    // give 1,2.
    row("rounded", texts::figure(1.25, 1), "1,3");
    row("no decimals", texts::figure(30.0), "30");
    row("a shortest decimal", texts::figure(2.5), "2,5");
    // A general number format would turn to an exponent here and write 1e+06.
    row("a large figure, in digits", texts::figure(1e6), "1000000");
    row("no grouping", texts::figure(1024, 0), "1024");
    row("played back", slike_sound_texts::playingBack(1.3), "Predvajam posnetek (1,3 s) …");
    row("too long", soundTexts::tooLong(30.0), "zvok je daljši od 30 s");
    row("too long, a fraction", soundTexts::tooLong(2.5), "zvok je daljši od 2,5 s");
    row("too loud", tooLoud(-4.7, 1.9),
        "g.mp3: zvok je glasnejši od −23 LUFS ali sega nad −1 dBTP (−4,7 LUFS, 1,9 dBTP); "
        "program ga predvaja tišje. Pripravite ga z ukazom bigletters-slike make.");
    // −23.04 is written as −23,0, the limit itself, so only the peak is visibly over its own. The
    // double nearest to −0.35 lies slightly closer to zero, hence −0,3 and not −0,4.
    row("too loud, peaks only", tooLoud(-23.04, -0.35),
        "g.mp3: zvok je glasnejši od −23 LUFS ali sega nad −1 dBTP (−23,0 LUFS, −0,3 dBTP); "
        "program ga predvaja tišje. Pripravite ga z ukazom bigletters-slike make.");
    // 400 × 600 is 240,000 of 4,000,000 pixels, 6 %. This small share is written with a decimal,
    // while the 50 % of the next row (240,000 of 480,000) has none.
    row("a cut picture", cut({2000, 2000}, {400, 600}),
        "k.jpg: slika meri 2000 × 2000, vidi se le levi zgornji kot 400 × 600 (6,0 %)");
    row("a picture cut more", cut({800, 600}, {400, 600}),
        "k.jpg: slika meri 800 × 600, vidi se le levi zgornji kot 400 × 600 (50 %)");
    // a sound's reason after "ker": the clitic first
    row("empty, after ker", soundTexts::because(soundTexts::emptyFile()), "je datoteka prazna");
    // tooLong alone reads "zvok je daljši od 30 s"; after "ker" the "je" moves to the front and
    // the rest keeps its order.
    row("too long, after ker", soundTexts::because(soundTexts::tooLong(30.0)),
        "je zvok daljši od 30 s");
    row("damaged, after ker", soundTexts::because(soundTexts::damaged()), "je zvok poškodovan");
    // The limit goes in as bytes and comes out in MiB: 32 × 1024 × 1024 is 32 MiB.
    row("too large, after ker", soundTexts::because(soundTexts::fileTooLarge(32 * 1024 * 1024)),
        "je datoteka večja od 32 MiB");
    row("too slow, after ker", soundTexts::because(soundTexts::decodeTooSlow()),
        "je branje zvoka trajalo predolgo");
    row("stopped, after ker", soundTexts::because(soundTexts::decodeStopped()),
        "je branje zvoka ustavljeno");
    // "datoteka ni zvok" has no "je" to move, so the reason must come back unchanged.
    row("no clitic", soundTexts::because(soundTexts::notASound()), "datoteka ni zvok");
    row("no known decoder", soundTexts::because(soundTexts::notAKnownSound()),
        "datoteka ni zvok v obliki, ki jo sistem pozna");
    row("unreadable, with no system's words", soundTexts::because(soundTexts::unreadable()),
        "datoteke ni mogoče prebrati");
    // The reason is given in its plain form and comes out turned round, so the report itself has
    // to put it through the rule for "ker".
    row("check, a sound that cannot play", cannotPlay(soundTexts::emptyFile()),
        "g.mp3: program ga ne predvaja in je tipka tiha, ker je datoteka prazna");
    row("check, a damaged sound", cannotPlay(soundTexts::damaged()),
        "g.mp3: program ga ne predvaja in je tipka tiha, ker je zvok poškodovan");
    row("make, a sound too long", soundNotMade(soundTexts::tooLong(30.0)),
        "g.mp3: iz tega ni mogoče narediti zvoka, ker je zvok daljši od 30 s");
    // the program without its sound's module, in both places it looks
    row("no sound module",
        soundTexts::noSoundServer(soundTexts::soundModuleMissing(
            {QStringLiteral("/usr/bin/bigletters-sound.so"),
             QStringLiteral("/usr/lib/bigletters/bigletters-sound.so")})),
        "Zvok ni na voljo (knjižnice zvoka ni ne v »/usr/bin/bigletters-sound.so« ne v "
        "»/usr/lib/bigletters/bigletters-sound.so«), zato program teče brez zvoka.");
    // the program's own texts, byte for byte
    row("the refused picture, without the decoder's English",
        slike_texts::problem({FolderProblemKind::Refused,
                              QStringLiteral("d.jpg"),
                              PictureProblem::Damaged,
                              QStringLiteral("Invalid JPEG file structure: missing SOS marker"),
                              {},
                              {},
                              {},
                              {}}),
        "d.jpg: program je ne pokaže, ker je slika poškodovana");
    // The two lines are parted by \r, not \n, and the resolution has a plain x where the picture
    // sizes above have ×.
    row("the wrong screen", texts::wrongScreen(),
        "Ta program ne deluje v trenutni resoluciji.\rPrestavite resolucijo na 1024x768!");
}

// QString equality is by code unit with nothing normalised, so a hyphen in place of the minus
// sign, or a decomposed č, fails the row.
void TestTexts::sentence()
{
    QFETCH(QString, sentence);
    QFETCH(QString, expected);
    QCOMPARE(sentence, expected);
}

QTEST_GUILESS_MAIN(TestTexts)
#include "tst_texts.moc"
