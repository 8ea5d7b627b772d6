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
#include <QProcess>
#include <QTest>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>

// Checks the finished pictures and voices against words.txt, and tries the parser and the drawing
// code on small inputs. initTestCase() loads the fonts and parses words.txt into members that the
// later tests read and do not change. A test with a _data() partner runs once per row; picture()
// and voice() share their rows, one per character. What a picture should hold is worked out again
// with cardLayout() and emojiPicture(), while crispEmoji() compares the drawing with pixels read
// through FreeType.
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
    void phonemes_data();
    void phonemes();
    void crispEmoji_data();
    void crispEmoji();
    void badLine_data();
    void badLine();
    void goodLines();
    void spokenForms();
    void wordCase_data();
    void wordCase();
    void emojiTheFontLacks();

private:
    // Gives a blank WordLine when words.txt has no line for the character, so callers first
    // compare the line's character with the one they asked for.
    WordLine lineFor(QChar character) const;

    const QDir folder{QStringLiteral(SAMPLE_FOLDER)};
    const QDir sounds{QStringLiteral(SAMPLE_SOUNDS)};
    // Filled in by initTestCase(), as is words. Qt Test runs no other test when that one fails, so
    // the tests use both without checking them.
    SampleFonts fonts;
    WordList words;
};

// The emoji font's own bitmap of a character, straight from FreeType, and where it sits on the
// line: the picture Qt must draw unscaled.
struct GlyphBitmap
{
    QImage image;
    // FreeType counts the bitmap's top upwards from the base line and Qt counts y downwards, so y
    // is negated: a top 90 above the line is stored as -90.
    QPoint offset; // from the left end of the base line to the bitmap's top left
};

// Every failure gives an empty GlyphBitmap, whose null image crispEmoji() checks for.
static GlyphBitmap fontBitmap(char32_t character)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return {};
    // Declared before ownedFace so that it is destroyed after it. FT_Done_FreeType() also frees
    // the library's faces, so an FT_Done_Face() that came later would free the face twice.
    const std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> ownedLibrary(
        library, &FT_Done_FreeType);
    FT_Face face = nullptr;
    if (FT_New_Face(library, EMOJI_FONT, 0, &face) != 0)
        return {};
    const std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> ownedFace(face, &FT_Done_Face);
    // Index 0 is the first of the font's fixed bitmap sizes, so a font without any ends here.
    // Without FT_LOAD_COLOR the glyph would not come as a colour bitmap.
    if (FT_Select_Size(face, 0) != 0 || FT_Load_Char(face, character, FT_LOAD_COLOR) != 0)
        return {};
    const FT_Bitmap &bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA)
        return {};
    // FreeType's BGRA is premultiplied, as Qt's ARGB32 premultiplied is in memory
    const QImage view(bitmap.buffer, int(bitmap.width), int(bitmap.rows), bitmap.pitch,
                      QImage::Format_ARGB32_Premultiplied);
    // The view only borrows the glyph's buffer, which is freed with the face on return, so the
    // pixels are copied out.
    return {view.copy(), QPoint(face->glyph->bitmap_left, -face->glyph->bitmap_top)};
}

// The mean difference of the channels of two colours.
static int difference(QRgb a, QRgb b)
{
    // Alpha is left out, and the division drops the remainder: channel differences of 3, 0 and 2
    // give 1.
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
    // The code page bounds which characters may be keys, and the parser tests below pass the same
    // one.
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
    // The 25 letters, without q, w, x and y, and the ten digits make 35 rows.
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
    // Drawn at factor 1 only for its size, from which cardLayout() works out the places and the
    // factor. The emoji to compare with is then drawn at that factor.
    const QImage single = emojiPicture(fonts, line.emoji, 1);
    const CardLayout layout = cardLayout(line, single.size());
    // A digit shows as many things as it counts, a letter one. For 0 there are no places, so the
    // loop below checks nothing and the comparison with empty.jpg at the end is what remains.
    QCOMPARE(layout.things.size(), character.isDigit() ? character.digitValue() : 1);
    const QImage thing = emojiPicture(fonts, line.emoji, layout.factor);
    for (const QRect &place : layout.things) {
        // Only fully opaque pixels are counted: the others let the card show through, so the emoji
        // alone does not tell their colour on it.
        qint64 total = 0, pixels = 0;
        for (int y = 0; y < thing.height(); ++y)
            for (int x = 0; x < thing.width(); ++x)
                if (const QRgb colour = thing.pixel(x, y); qAlpha(colour) == 255) {
                    total += difference(colour, loaded.image.pixel(place.topLeft() + QPoint(x, y)));
                    ++pixels;
                }
        // Has to come before the mean, as it also rules out a division by zero.
        QVERIFY2(pixels > 500, "the emoji is nearly see-through");
        // A whole-number division: a mean of 7.9 counts as 7 and passes, 8 does not.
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

// The longest stretch of quiet, in seconds, between the first and the last sound of a voice:
// 10 ms windows with no sample above -40 dBFS.
static double longestPause(const Pcm &pcm)
{
    // Samples of all channels in 10 ms: 480 for 48000 Hz mono, 960 for stereo. The loop leaves out
    // a last window that is not full.
    const std::size_t window = std::size_t(pcm.sampleRate / 100) * std::size_t(pcm.channels);
    QList<bool> loud;
    for (std::size_t start = 0; start + window <= pcm.samples.size(); start += window)
        loud.append(std::any_of(pcm.samples.begin() + qsizetype(start),
                                pcm.samples.begin() + qsizetype(start + window),
                                [](float sample) { return std::abs(sample) > 0.01F; }));
    // Both are -1 when no window is loud; the loop then does not run and the pause is 0. Quiet
    // before the first and after the last loud window is not counted.
    const qsizetype first = loud.indexOf(true), last = loud.lastIndexOf(true);
    qsizetype longest = 0, quiet = 0;
    // A loud window sets the count back to 0. For loud, quiet, quiet, loud, quiet, loud the count
    // reaches 2, then 1, so the longest pause is 2 windows or 0.02 s.
    for (qsizetype index = first; first >= 0 && index <= last; ++index) {
        quiet = loud[index] ? 0 : quiet + 1;
        longest = std::max(longest, quiet);
    }
    // Converted before dividing, so 45 windows give 0.45 and not 0.
    return double(longest) / 100;
}

void TestSampleSet::voice_data()
{
    // The same characters need a voice as need a picture, and voice() fetches the same column.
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
    if (!character.isDigit()) {
        // Shorter gaps inside the name or the word do not matter, since only the longest one is
        // returned. A digit has no name before its word, hence no pause to look for.
        const double pause = longestPause(*decoded.pcm);
        QVERIFY2(pause >= 0.4 && pause <= 1.0,
                 qPrintable(QStringLiteral("a pause of %1 s after the name").arg(pause)));
    }
    const std::optional<Loudness> loudness = measureLoudness(*decoded.pcm);
    QVERIFY(loudness && !loudness->silent());
    // The loudness may miss the target by 0.5 either way, while the peak below has only an upper
    // bound, with 0.1 to spare.
    QVERIFY2(std::abs(loudness->integratedLufs - LoudnessTarget{}.integratedLufs) <= 0.5,
             qPrintable(QString::number(loudness->integratedLufs)));
    QVERIFY2(loudness->truePeakDbtp <= LoudnessTarget{}.truePeakCeilingDbtp + 0.1,
             qPrintable(QString::number(loudness->truePeakDbtp)));
}

void TestSampleSet::phonemes_data()
{
    QTest::addColumn<QChar>("character");
    QTest::addColumn<QString>("card");     // the word under the picture
    QTest::addColumn<QString>("phonemes"); // what espeak-ng says, as espeak-ng -v sl -x writes it
    // The texts come as UTF-8 bytes because words such as čebela hold letters beyond ASCII;
    // fromUtf8() makes them comparable with the parsed line.
    const auto row = [](QChar character, const char *card, const char *phonemes) {
        QTest::newRow(QString(character).toUtf8().constData())
            << character << QString::fromUtf8(card) << QString::fromUtf8(phonemes);
    };
    // a letter's name is said long, as the name of the letter, not as the word "je" or "če"
    row(u'a', "avto", "'a: … 'a:wtO");
    row(u'b', "banana", "b'e: … ban'a:na");
    row(u'c', "cvet", "ts'e: … tsv'e:t");
    row(u'č', "čebela", "tS'e: … tSEb'e:la");
    row(u'd', "drevo", "d'e: … dREv'o:");  // drevó
    row(u'e', "enorog", "'e: … EnOR'o:k"); // enoróg
    row(u'f', "foka", "'e:f … f'o:ka");
    row(u'g', "goba", "g'e: … g'o:ba");
    row(u'h', "hiša", "x'a: … x'i:Sa");
    row(u'i', "igrača", "'i: … igR'a:tSa");
    row(u'j', "jabolko", "j'e: … j'a:bOwkO"); // jábolko
    row(u'k', "krava", "k'a: … kR'a:va");
    row(u'l', "lev", "'e:l … l'e:w"); // el, not "eu"
    row(u'm', "muca", "'e:m … m'u:tsa");
    row(u'n', "nogavice", "'e:n … nOgav'i:tsE");
    row(u'o', "ovca", "'o: … 'o:wtsa");
    row(u'p', "pes", "p'e: … p'e:s");
    row(u'r', "riba", "'E:R … R'i:ba");
    row(u's', "sonce", "'e:s … s'o:ntsE");
    row(u'š', "školjka", "'e:S … Sk'o:l^ka");
    row(u't', "torta", "t'e: … t'o:Rta");
    row(u'u', "ura", "'u: … 'u:Ra");
    row(u'v', "vlak", "v'e: … ul'a:k");
    row(u'z', "zajec", "z'e: … z'a:jEts");
    row(u'ž', "žaba", "Z'e: … Z'a:ba");
    // From here on there is one part and no "…", because a digit's voice is its word alone.
    row(u'0', "nič", "n'i:tS");
    row(u'1', "ena", "'E:na");
    row(u'2', "dva", "dv#'a:");
    row(u'3', "tri", "tR'i:");
    row(u'4', "štiri", "St'i:Ri");
    row(u'5', "pet", "p'e:t");
    row(u'6', "šest", "S'e:st");
    row(u'7', "sedem", "s'e:d@m");
    row(u'8', "osem", "'o:s@m");
    row(u'9', "devet", "dEv'e:t");
}

// The card keeps the word as written, while espeak-ng says each voice's spoken form as judged by
// ear: a change to words.txt, or to espeak-ng, that changes a stress or a sound shows here.
void TestSampleSet::phonemes()
{
    QFETCH(QChar, character);
    QFETCH(QString, card);
    QFETCH(QString, phonemes);
    const WordLine line = lineFor(character);
    QCOMPARE(line.character, character);
    QCOMPARE(line.word, card);
    QProcess espeak;
    // -q keeps espeak-ng from playing sound and -x makes it write the phonemes to its standard
    // output. After -- a text that began with a dash would still be taken as text.
    espeak.start(QStringLiteral(ESPEAK_NG),
                 {QStringLiteral("-v"), QStringLiteral("sl"), QStringLiteral("-q"),
                  QStringLiteral("-x"), QStringLiteral("--"), line.voiceText()});
    // Also false when the program could not be started, so a missing espeak-ng fails here.
    QVERIFY(espeak.waitForFinished(30'000));
    QCOMPARE(espeak.exitCode(), 0);
    // The phonemes come on separate lines, and the "…" between them is put in here: "'a:" and
    // "'a:wtO" become "'a: … 'a:wtO". Empty lines are dropped, so they add no stray "…".
    QStringList said;
    for (const QString &part : QString::fromUtf8(espeak.readAllStandardOutput()).split(u'\n'))
        if (!part.trimmed().isEmpty())
            said.append(part.trimmed());
    QCOMPARE(said.join(QStringLiteral(" … ")), phonemes);
}

void TestSampleSet::crispEmoji_data()
{
    QTest::addColumn<QChar>("character");
    QTest::addColumn<QString>("emoji");
    QTest::addColumn<int>("factor");
    QTest::newRow("a letter's thing, doubled") << QChar(u'č') << QStringLiteral("🐝") << 2;
    QTest::newRow("one thing, doubled") << QChar(u'1') << QStringLiteral("🐌") << 2;
    // Three things share the card, so each is expected undoubled; this row also tests the places
    // beyond the first.
    QTest::newRow("three things, at their own size") << QChar(u'3') << QStringLiteral("🍎") << 1;
}

// Every opaque pixel of the font's own bitmap is a factor x factor block of exactly its colour on
// the card: drawn at the bitmap's size and enlarged without smoothing, never scaled in between.
void TestSampleSet::crispEmoji()
{
    QFETCH(QChar, character);
    QFETCH(QString, emoji);
    QFETCH(int, factor);
    // toUcs4() joins the surrogate pair that such an emoji takes in a QString; front() alone on
    // the string would give half a character.
    const GlyphBitmap bitmap = fontBitmap(emoji.toUcs4().front());
    QVERIFY(!bitmap.image.isNull());
    // Made by hand, so the test holds whatever emoji words.txt gives these characters.
    const WordLine line{1, character, QStringLiteral("word"), emoji, {}, {}, {}, {}};
    const QImage card = drawCard(fonts, line, 0);
    const QImage single = emojiPicture(fonts, emoji, 1);
    const CardLayout layout = cardLayout(line, single.size());
    QCOMPARE(layout.factor, factor);
    const int ascent = QFontMetrics(emojiFont(fonts)).ascent();
    int opaque = 0;
    for (const QRect &place : layout.things) {
        // The base line lies the font's ascent below the top of the place, and the bitmap sits
        // offset from it, both enlarged by the factor. With an ascent of 100, an offset of (0,
        // -90) and factor 2 the bitmap starts 20 pixels below the place's top.
        const QPoint origin = place.topLeft() + (QPoint(0, ascent) + bitmap.offset) * factor;
        for (int y = 0; y < bitmap.image.height(); ++y)
            for (int x = 0; x < bitmap.image.width(); ++x) {
                const QRgb colour = bitmap.image.pixel(x, y);
                // A translucent pixel is blended with the card behind it, so it cannot be equal
                // there.
                if (qAlpha(colour) != 255)
                    continue;
                ++opaque;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx) {
                        // With factor 2, bitmap column 3 covers columns 6 and 7 from the origin.
                        const QPoint at = origin + QPoint(x * factor + dx, y * factor + dy);
                        // Equality can be asked for because the card is compared as drawn, before
                        // any JPEG losses; picture() has to allow a difference.
                        if (card.pixel(at) != colour)
                            QFAIL(qPrintable(
                                QStringLiteral("at %1,%2 the card has %3, the font %4")
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(QColor(card.pixel(at)).name(), QColor(colour).name())));
                    }
            }
    }
    // Without enough opaque pixels the loops would pass having compared next to nothing. Bitmap
    // pixels are counted, once for each place.
    QVERIFY(opaque > 1000);
}

void TestSampleSet::badLine_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("lineNumber");
    QTest::addColumn<QString>("reason");
    QTest::newRow("two parts") << QByteArray("# note\n\na avto\n") << 3
                               << QStringLiteral("needs three parts");
    // The same three parts would do for a digit; a letter also needs its name, as the voice says
    // it first.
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
    // The later line is the one reported, and its reason points back to the first.
    QTest::newRow("twice") << QByteArray("a a avto 🚗\nb be banana 🍌\na a ananas 🍍\n") << 3
                           << QStringLiteral("has a picture already, on line 1");
    QTest::newRow("not UTF-8") << QByteArray("a a avto 🚗\nc \xe8"
                                             "e \xe8"
                                             "ebela x\n")
                               << 2 << QStringLiteral("is not UTF-8");
    QTest::newRow("no spoken form after =") << QByteArray("l el= lev 🦁\n") << 1
                                            << QStringLiteral("\"el=\" should be a written form");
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
    // Each row gives only a part of the reason, so the wording around it may change without
    // breaking the test.
    QVERIFY2(list.problem->reason.contains(reason), qPrintable(list.problem->reason));
    // One bad line empties the whole list, even where good lines came before it, as in the row
    // "twice".
    QVERIFY(list.lines.isEmpty());
}

void TestSampleSet::goodLines()
{
    // Mixes what editors leave behind: a byte order mark, CRLF and LF line ends, a tab and extra
    // spaces between parts, an empty line, and a last line without an end.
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
    // The word is all that stands between the name and the emoji, so it may hold spaces.
    QCOMPARE(list.lines[1].word, QStringLiteral("sončna ura"));
    // This emoji is two code points, the sun and a variation selector, and must still pass as one
    // emoji.
    QCOMPARE(list.lines[1].emoji, QStringLiteral("☀️"));
    QCOMPARE(list.lines[2].lineNumber, 5);
    // An empty name leaves out the "…" as well: spoken() is then the word alone.
    QCOMPARE(list.lines[2].name, QString());
    QCOMPARE(list.lines[2].word, QStringLiteral("sedem"));
    QCOMPARE(list.lines[2].spoken(), QStringLiteral("sedem"));
    QCOMPARE(list.lines[2].voiceText(), QStringLiteral("sedem"));
}

// The voice says a part's spoken form where the line gives one after "="; the card and the
// words a parent reads show it as written.
void TestSampleSet::spokenForms()
{
    // Covers a spoken form on a name, on a word, on one word of two, and on a digit's word. Text
    // in [[ ]] is espeak-ng's notation for phonemes and has to reach it unchanged.
    const WordList list = parseWordList("l el=[['e:l]] lev 🦁\nj je jabolko=jábolko 🍎\n"
                                        "s es sončna=sónčna ura ☀️\n1 ena=êna 🐌",
                                        CodePage::centralEuropean());
    // There is no problem to read on success, and the message may be built even then, so it is
    // tested first.
    QVERIFY2(!list.problem, qPrintable(list.problem ? list.problem->reason : QString()));
    QCOMPARE(list.lines.size(), 4);
    QCOMPARE(list.lines[0].name, QStringLiteral("el"));
    QCOMPARE(list.lines[0].voiceText(), QStringLiteral("[['e:l]] … lev"));
    QCOMPARE(list.lines[1].word, QStringLiteral("jabolko"));
    QCOMPARE(list.lines[1].spoken(), QStringLiteral("je … jabolko"));
    QCOMPARE(list.lines[1].voiceText(), QStringLiteral("je … jábolko"));
    QCOMPARE(list.lines[2].word, QStringLiteral("sončna ura"));
    // Only sončna has a spoken form; ura is taken as written, so the two kinds mix within one
    // word.
    QCOMPARE(list.lines[2].voiceText(), QStringLiteral("es … sónčna ura"));
    QCOMPARE(list.lines[3].word, QStringLiteral("ena"));
    QCOMPARE(list.lines[3].voiceText(), QStringLiteral("êna"));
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
    // A setting holds until the next one: banana falls under upper, Avto under the second, which
    // ends it.
    QTest::newRow("the last setting above the line")
        << QByteArray("case: upper\nb be banana 🍌\ncase: as written\na a Avto 🚗")
        << QStringLiteral("Avto") << QStringLiteral("a … Avto");
    QTest::newRow("a digit") << QByteArray("case: upper\n3 tri 🍎") << QStringLiteral("TRI")
                             << QStringLiteral("tri");
    // Neither result shows the accent of drevó: the drawn word is made from the written form, and
    // spoken() is for reading, unlike voiceText().
    QTest::newRow("a spoken form") << QByteArray("case: upper\nd de drevo=drevó 🌳")
                                   << QStringLiteral("DREVO") << QStringLiteral("de … drevo");
}

// The case setting changes the word under the picture only; the voice reads the word as written.
void TestSampleSet::wordCase()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, drawn);
    QFETCH(QString, spoken);
    const WordList list = parseWordList(content, CodePage::centralEuropean());
    QVERIFY2(!list.problem, qPrintable(list.problem ? list.problem->reason : QString()));
    // The last line is the one under test, as a row may hold other lines before it.
    QCOMPARE(list.lines.back().word, drawn);
    QCOMPARE(list.lines.back().spoken(), spoken);
}

void TestSampleSet::emojiTheFontLacks()
{
    // The variation selector after the sun must not be reported as a character that the font
    // lacks.
    QCOMPARE(missingEmojiCharacter(fonts, QStringLiteral("☀️")), std::nullopt);
    QCOMPARE(missingEmojiCharacter(fonts, QStringLiteral("ж")), QStringLiteral("ж"));
}

// Fonts and QFontMetrics need a GUI application object, which this macro creates and
// QTEST_GUILESS_MAIN would not.
QTEST_MAIN(TestSampleSet)
#include "tst_sample_set.moc"
