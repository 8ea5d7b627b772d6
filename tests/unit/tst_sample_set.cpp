// SPDX-License-Identifier: GPL-3.0-or-later
// The sample pictures and voices the build makes from samples/words.txt: one of each for every
// letter of the Slovenian alphabet and every digit, each picture showing its emoji, crisp, each
// voice decoding with the program's own decoder at the loudness of the folder tool, and
// words.txt's bad lines.
#include "platform/code_page.h"
#include "platform/picture_decoder.h"
#include "samples/sample_card.h"
#include "samples/word_list.h"
#include "sound/loudness.h"
#include "sound/sound_decoder.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QTest>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

class TestSampleSet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void picture_data();
    void picture();
    void placeholder();
    void voice_data();
    void voice();
    void crispEmoji_data();
    void crispEmoji();
    void badLine_data();
    void badLine();
    void goodLines();
    void wordCase_data();
    void wordCase();
    void emojiTheFontLacks();

private:
    WordLine lineFor(QChar character) const;

    const QDir folder{QStringLiteral(SAMPLE_FOLDER)};
    const QDir sounds{QStringLiteral(SAMPLE_SOUNDS)};
    SampleFonts fonts;
    WordList words;
};

// The emoji font's own bitmap of a character, straight from FreeType, and where it sits on the
// line: the picture Qt must draw unscaled.
struct GlyphBitmap
{
    QImage image;
    QPoint offset; // from the left end of the base line to the bitmap's top left
};

static GlyphBitmap fontBitmap(char32_t character)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return {};
    const std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> ownedLibrary(
        library, &FT_Done_FreeType);
    FT_Face face = nullptr;
    if (FT_New_Face(library, EMOJI_FONT, 0, &face) != 0)
        return {};
    const std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> ownedFace(face, &FT_Done_Face);
    if (FT_Select_Size(face, 0) != 0 || FT_Load_Char(face, character, FT_LOAD_COLOR) != 0)
        return {};
    const FT_Bitmap &bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA)
        return {};
    // FreeType's BGRA is premultiplied, as Qt's ARGB32 premultiplied is in memory
    const QImage view(bitmap.buffer, int(bitmap.width), int(bitmap.rows), bitmap.pitch,
                      QImage::Format_ARGB32_Premultiplied);
    return {view.copy(), QPoint(face->glyph->bitmap_left, -face->glyph->bitmap_top)};
}

// The mean difference of the channels of two colours.
static int difference(QRgb a, QRgb b)
{
    return (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
            std::abs(qBlue(a) - qBlue(b))) /
           3;
}

void TestSampleSet::initTestCase()
{
    const LoadedFonts loaded =
        loadSampleFonts(QStringLiteral(EMOJI_FONT), QStringLiteral(WORD_FONT));
    QVERIFY2(loaded.fonts, qPrintable(loaded.problem));
    fonts = *loaded.fonts;
    QFile file(QStringLiteral(SAMPLE_WORDS));
    QVERIFY(file.open(QIODevice::ReadOnly));
    words = parseWordList(file.readAll(), CodePage::centralEuropean());
    QVERIFY(!words.problem);
}

WordLine TestSampleSet::lineFor(QChar character) const
{
    for (const WordLine &line : words.lines)
        if (line.character == character)
            return line;
    return {};
}

void TestSampleSet::picture_data()
{
    QTest::addColumn<QChar>("character");
    for (const QChar character : QStringLiteral("abcčdefghijklmnoprsštuvzž0123456789"))
        QTest::newRow(QString(character).toUtf8().constData()) << character;
}

// Each shows its own things where the card puts them, in their colours, through JPEG's losses.
void TestSampleSet::picture()
{
    QFETCH(QChar, character);
    const QString path = folder.filePath(QString(character) + QStringLiteral(".jpg"));
    QVERIFY2(QFile::exists(path), qPrintable(path));
    const LoadedPicture loaded = loadPicture(path, cardSize);
    QVERIFY2(!loaded.image.isNull(), qPrintable(loaded.detail));
    QVERIFY(loaded.image.width() <= 400 && loaded.image.height() <= 600);

    const WordLine line = lineFor(character);
    QCOMPARE(line.character, character);
    const QImage single = emojiPicture(fonts, line.emoji, 1);
    const CardLayout layout = cardLayout(line, single.size());
    QCOMPARE(layout.things.size(), character.isDigit() ? character.digitValue() : 1);
    const QImage thing = emojiPicture(fonts, line.emoji, layout.factor);
    for (const QRect &place : layout.things) {
        qint64 total = 0, pixels = 0;
        for (int y = 0; y < thing.height(); ++y)
            for (int x = 0; x < thing.width(); ++x)
                if (const QRgb colour = thing.pixel(x, y); qAlpha(colour) == 255) {
                    total += difference(colour, loaded.image.pixel(place.topLeft() + QPoint(x, y)));
                    ++pixels;
                }
        QVERIFY2(pixels > 500, "the emoji is nearly see-through");
        QVERIFY2(total / pixels < 8, qPrintable(QStringLiteral("the picture differs from %1 by %2")
                                                    .arg(line.emoji)
                                                    .arg(total / pixels)));
    }
    const LoadedPicture placeholder = loadPicture(folder.filePath("empty.jpg"), cardSize);
    QVERIFY(loaded.image != placeholder.image);
}

void TestSampleSet::placeholder()
{
    const LoadedPicture loaded = loadPicture(folder.filePath("empty.jpg"), cardSize);
    QVERIFY2(!loaded.image.isNull(), qPrintable(loaded.detail));
    QVERIFY(loaded.image.width() <= 400 && loaded.image.height() <= 600);
}

void TestSampleSet::voice_data()
{
    picture_data();
}

// Each key has its voice, which the program can play: it decodes, it is a word's length, and it
// is at the loudness every sound of the folder has.
void TestSampleSet::voice()
{
    QFETCH(QChar, character);
    const QString path = sounds.filePath(QString(character) + QStringLiteral(".ogg"));
    QVERIFY2(QFile::exists(path), qPrintable(path));
    const DecodedSound decoded = decodeSound(path);
    QVERIFY2(decoded.pcm, qPrintable(decoded.problem));
    // a letter's name, a pause and its word; a digit's word
    const double shortest = character.isDigit() ? 0.3 : 0.9;
    QVERIFY2(decoded.pcm->seconds() >= shortest && decoded.pcm->seconds() <= 4.0,
             qPrintable(QString::number(decoded.pcm->seconds())));
    const std::optional<Loudness> loudness = measureLoudness(*decoded.pcm);
    QVERIFY(loudness && !loudness->silent());
    QVERIFY2(std::abs(loudness->integratedLufs - LoudnessTarget{}.integratedLufs) <= 0.5,
             qPrintable(QString::number(loudness->integratedLufs)));
    QVERIFY2(loudness->truePeakDbtp <= LoudnessTarget{}.truePeakCeilingDbtp + 0.1,
             qPrintable(QString::number(loudness->truePeakDbtp)));
}

void TestSampleSet::crispEmoji_data()
{
    QTest::addColumn<QChar>("character");
    QTest::addColumn<QString>("emoji");
    QTest::addColumn<int>("factor");
    QTest::newRow("a letter's thing, doubled") << QChar(u'č') << QStringLiteral("🐝") << 2;
    QTest::newRow("one thing, doubled") << QChar(u'1') << QStringLiteral("🐌") << 2;
    QTest::newRow("three things, at their own size") << QChar(u'3') << QStringLiteral("🍎") << 1;
}

// Every opaque pixel of the font's own bitmap is a factor x factor block of exactly its colour on
// the card: drawn at the bitmap's size and enlarged without smoothing, never scaled in between.
void TestSampleSet::crispEmoji()
{
    QFETCH(QChar, character);
    QFETCH(QString, emoji);
    QFETCH(int, factor);
    const GlyphBitmap bitmap = fontBitmap(emoji.toUcs4().front());
    QVERIFY(!bitmap.image.isNull());
    const WordLine line{1, character, QStringLiteral("word"), emoji, {}, {}};
    const QImage card = drawCard(fonts, line, 0);
    const QImage single = emojiPicture(fonts, emoji, 1);
    const CardLayout layout = cardLayout(line, single.size());
    QCOMPARE(layout.factor, factor);
    const int ascent = QFontMetrics(emojiFont(fonts)).ascent();
    int opaque = 0;
    for (const QRect &place : layout.things) {
        const QPoint origin = place.topLeft() + (QPoint(0, ascent) + bitmap.offset) * factor;
        for (int y = 0; y < bitmap.image.height(); ++y)
            for (int x = 0; x < bitmap.image.width(); ++x) {
                const QRgb colour = bitmap.image.pixel(x, y);
                if (qAlpha(colour) != 255)
                    continue;
                ++opaque;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx) {
                        const QPoint at = origin + QPoint(x * factor + dx, y * factor + dy);
                        if (card.pixel(at) != colour)
                            QFAIL(qPrintable(
                                QStringLiteral("at %1,%2 the card has %3, the font %4")
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(QColor(card.pixel(at)).name(), QColor(colour).name())));
                    }
            }
    }
    QVERIFY(opaque > 1000);
}

void TestSampleSet::badLine_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("lineNumber");
    QTest::addColumn<QString>("reason");
    QTest::newRow("two parts") << QByteArray("# note\n\na avto\n") << 3
                               << QStringLiteral("needs three parts");
    QTest::newRow("a letter without its name")
        << QByteArray("a avto 🚗\n") << 1 << QStringLiteral("needs four parts");
    QTest::newRow("no emoji: a word instead")
        << QByteArray("a a avto auto\n") << 1 << QStringLiteral("should be one emoji");
    QTest::newRow("two emoji") << QByteArray("a a avto 🚗🚗\n") << 1
                               << QStringLiteral("should be one emoji");
    QTest::newRow("a word for the key")
        << QByteArray("avto a avto 🚗\n") << 1 << QStringLiteral("should be one character");
    QTest::newRow("a capital") << QByteArray("b be banana 🍌\nČ če čebela 🐝\n") << 2
                               << QStringLiteral("write the lower-case \"č\"");
    QTest::newRow("outside the code page")
        << QByteArray("ы ы сыр 🧀\n") << 1 << QStringLiteral("not a key the program shows");
    QTest::newRow("a slash") << QByteArray("/ poševnica 🚗\n") << 1
                             << QStringLiteral("no picture can be named after");
    QTest::newRow("twice") << QByteArray("a a avto 🚗\nb be banana 🍌\na a ananas 🍍\n") << 3
                           << QStringLiteral("has a picture already, on line 1");
    QTest::newRow("not UTF-8") << QByteArray("a a avto 🚗\nc \xe8"
                                             "e \xe8"
                                             "ebela x\n")
                               << 2 << QStringLiteral("is not UTF-8");
    QTest::newRow("an unknown case") << QByteArray("case: lower\na a avto 🚗\ncase: mixed\n") << 3
                                     << QStringLiteral("\"mixed\" is no case");
}

void TestSampleSet::badLine()
{
    QFETCH(QByteArray, content);
    QFETCH(int, lineNumber);
    QFETCH(QString, reason);
    const WordList list = parseWordList(content, CodePage::centralEuropean());
    QVERIFY(list.problem);
    QCOMPARE(list.problem->lineNumber, lineNumber);
    QVERIFY2(list.problem->reason.contains(reason), qPrintable(list.problem->reason));
    QVERIFY(list.lines.isEmpty());
}

void TestSampleSet::goodLines()
{
    const WordList list = parseWordList("\xef\xbb\xbf# a note\r\n  č \t če čebela  🐝 \r\n\r\ns es "
                                        "sončna ura ☀️\n7 sedem 🐞",
                                        CodePage::centralEuropean());
    QVERIFY(!list.problem);
    QCOMPARE(list.lines.size(), 3);
    QCOMPARE(list.lines[0].lineNumber, 2);
    QCOMPARE(list.lines[0].character, QChar(u'č'));
    QCOMPARE(list.lines[0].name, QStringLiteral("če"));
    QCOMPARE(list.lines[0].word, QStringLiteral("čebela"));
    QCOMPARE(list.lines[0].emoji, QStringLiteral("🐝"));
    QCOMPARE(list.lines[0].spoken(), QStringLiteral("če … čebela"));
    QCOMPARE(list.lines[1].word, QStringLiteral("sončna ura"));
    QCOMPARE(list.lines[1].emoji, QStringLiteral("☀️"));
    QCOMPARE(list.lines[2].lineNumber, 5);
    QCOMPARE(list.lines[2].name, QString());
    QCOMPARE(list.lines[2].word, QStringLiteral("sedem"));
    QCOMPARE(list.lines[2].spoken(), QStringLiteral("sedem"));
}

void TestSampleSet::wordCase_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("drawn");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("as written, without a setting")
        << QByteArray("a a Avto 🚗") << QStringLiteral("Avto") << QStringLiteral("a … Avto");
    QTest::newRow("upper") << QByteArray("case: upper\nč če čebela 🐝") << QStringLiteral("ČEBELA")
                           << QStringLiteral("če … čebela");
    QTest::newRow("lower") << QByteArray("case:lower\na a AVTO 🚗") << QStringLiteral("avto")
                           << QStringLiteral("a … AVTO");
    QTest::newRow("the last setting above the line")
        << QByteArray("case: upper\nb be banana 🍌\ncase: as written\na a Avto 🚗")
        << QStringLiteral("Avto") << QStringLiteral("a … Avto");
    QTest::newRow("a digit") << QByteArray("case: upper\n3 tri 🍎") << QStringLiteral("TRI")
                             << QStringLiteral("tri");
}

// The case setting changes the word under the picture only; the voice reads the word as written.
void TestSampleSet::wordCase()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, drawn);
    QFETCH(QString, spoken);
    const WordList list = parseWordList(content, CodePage::centralEuropean());
    QVERIFY2(!list.problem, qPrintable(list.problem ? list.problem->reason : QString()));
    QCOMPARE(list.lines.back().word, drawn);
    QCOMPARE(list.lines.back().spoken(), spoken);
}

void TestSampleSet::emojiTheFontLacks()
{
    QCOMPARE(missingEmojiCharacter(fonts, QStringLiteral("☀️")), std::nullopt);
    QCOMPARE(missingEmojiCharacter(fonts, QStringLiteral("ж")), QStringLiteral("ж"));
}

QTEST_MAIN(TestSampleSet)
#include "tst_sample_set.moc"
