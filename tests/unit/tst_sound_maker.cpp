// SPDX-License-Identifier: GPL-3.0-or-later
// How make tells a sound source from a picture, by its first bytes, and which file a sound
// source becomes.
#include "slike/sound_maker.h"

#include <QTest>

// Every function tested here works on bytes or strings alone. No file named in the tables has to
// exist, and no application object is needed.
class TestSoundMaker : public QObject
{
    Q_OBJECT

private slots:
    void kind_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("sound");
        const auto row = [](const char *name, const QByteArray &head, bool sound) {
            QTest::newRow(name) << head << sound;
        };
        // The length is given because a QByteArray made from a bare literal ends at its first zero
        // byte, which here would cut off WAVE at offset 8.
        row("WAV", QByteArray("RIFF\x24\x08\x00\x00WAVEfmt ", 16), true);
        row("Ogg (Vorbis, Opus)", QByteArray("OggS\x00\x02\x00\x00", 8), true);
        // Without a length the head ends before the first zero byte, so the four bytes fLaC must
        // be enough. The ID3 row below is likewise cut to four bytes.
        row("FLAC", "fLaC\x00\x00\x00\x22", true);
        row("MP3 with a tag", "ID3\x04\x00\x00", true);
        // A bare MPEG frame begins with eleven set bits: ff, then fb (1111 1011). JPEG also begins
        // with ff, but its d8 (1101 1000) breaks the run.
        row("MP3 without a tag", QByteArray("\xff\xfb\x90\x64\x00", 5), true);
        // The literal is split before ftyp because a hex escape takes in every hex digit that
        // follows: \x20f would swallow the f.
        row("a phone's M4A",
            QByteArray("\x00\x00\x00\x20"
                       "ftypM4A \x00\x00\x00\x00",
                       16),
            true);
        row("MPEG-4 audio of another brand",
            QByteArray("\x00\x00\x00\x18"
                       "ftypmp42",
                       12),
            true);
        // The same ftyp box as the M4A rows; only the brand at offset 8 tells the photo from the
        // sound.
        row("a phone's HEIC photo",
            QByteArray("\x00\x00\x00\x18"
                       "ftypheic",
                       12),
            false);
        row("HEIF of the general brand",
            QByteArray("\x00\x00\x00\x18"
                       "ftypmif1",
                       12),
            false);
        row("AVIF",
            QByteArray("\x00\x00\x00\x1c"
                       "ftypavif",
                       12),
            false);
        row("JPEG", QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF", 10), false);
        row("PNG", QByteArray("\x89PNG\r\n\x1a\n", 8), false);
        // RIFF alone does not make a sound: the first eight bytes equal the WAV row's, and the
        // difference begins at offset 8.
        row("RIFF that is WebP", QByteArray("RIFF\x24\x08\x00\x00WEBPVP8 ", 16), false);
        row("text", "not a sound at all", false);
        row("nothing", QByteArray(), false);
    }
    // Only sound or not sound is checked; which other kind a head gets is left open.
    void kind()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, sound);
        QCOMPARE(sourceKindOf(head) == SourceKind::Sound, sound);
    }

    void target_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("target"); // empty: no sound is made
        QTest::newRow("letter given") << "a=Posnetek 12.m4a"
                                      << "a.ogg";
        // The single letter after the separator wins over the first letter of the name: b, not p.
        // The folders before the name play no part.
        QTest::newRow("named after its letter") << "/home/mama/posnetek-b.mp3"
                                                << "b.ogg";
        // An underscore separates as a hyphen does, and the capital Č gives the small letter's
        // file name.
        QTest::newRow("named after its letter, other spelling") << "Posnetek_Č.m4a"
                                                                << "č.ogg";
        QTest::newRow("by its first letter") << "cvet.ogg"
                                             << "c.ogg";
        QTest::newRow("by a capital first letter") << "Žaba.wav"
                                                   << "ž.ogg";
        QTest::newRow("a digit") << "7=sedem.wav"
                                 << "7.ogg";
        // The word before the equals sign is refused outright; the p of pisk.wav is not tried in
        // its place.
        QTest::newRow("no placeholder sound") << "empty=pisk.wav"
                                              << "";
        QTest::newRow("no key types it") << "ы=voice.wav"
                                         << "";
    }
    // A refused argument has no request and compares as an empty target.
    void target()
    {
        QFETCH(QString, argument);
        QFETCH(QString, target);
        const ParsedSource parsed = parseSoundSource(argument);
        QCOMPARE(parsed.request ? parsed.request->target : QString(), target);
    }

    void folderBesidePictures_data()
    {
        QTest::addColumn<QString>("pictures");
        QTest::addColumn<QString>("sounds");
        QTest::newRow("here") << "Slike"
                              << "Zvoki";
        // The slash must not count as an empty last part of the path, and the answer carries none.
        QTest::newRow("here, with a slash") << "Slike/"
                                            << "Zvoki";
        QTest::newRow("below") << "otroci/Slike"
                               << "otroci/Zvoki";
        QTest::newRow("absolute") << "/home/mama/Slike"
                                  << "/home/mama/Zvoki";
        // The leading dot is kept as it was given, not tidied away.
        QTest::newRow("dot") << "./Slike"
                             << "./Zvoki";
    }
    void folderBesidePictures()
    {
        QFETCH(QString, pictures);
        QFETCH(QString, sounds);
        QCOMPARE(soundFolderBeside(pictures), sounds);
    }
};

QTEST_APPLESS_MAIN(TestSoundMaker)
#include "tst_sound_maker.moc"
