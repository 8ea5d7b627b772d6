// SPDX-License-Identifier: GPL-3.0-or-later
#include "sample_card.h"

#include "word_list.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRawFont>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>

// The height of the tallest bitmap strike in the font file; none for a font without strikes.
static std::optional<int> bitmapStrikeHeight(const QString &file)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return std::nullopt;
    const std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> ownedLibrary(
        library, &FT_Done_FreeType);
    FT_Face face = nullptr;
    if (FT_New_Face(library, QFile::encodeName(file).constData(), 0, &face) != 0)
        return std::nullopt;
    // Declared after ownedLibrary so that it is destroyed first: FT_Done_FreeType also frees the
    // library's faces, and a face released after that would be freed twice.
    const std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> ownedFace(face, &FT_Done_Face);
    // Stays empty when the loop finds no strike, which loadSampleFonts reports as a font without
    // bitmap pictures.
    std::optional<int> tallest;
    for (FT_Int i = 0; i < face->num_fixed_sizes; ++i)
        tallest = std::max(tallest.value_or(0), int(face->available_sizes[i].height));
    return tallest;
}

// The family of the font in file, loaded for this process only.
static std::optional<QString> addFont(const QString &file)
{
    const QStringList families =
        QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(file));
    // One check covers both calls: addApplicationFont returns -1 for a file it cannot load, and
    // that id has no families.
    if (families.isEmpty())
        return std::nullopt;
    return families.front();
}

// Stops at the first font that fails, with fonts empty and problem filled in; on success problem
// is empty. The strike height is read from the emoji file itself, through FreeType, and later
// becomes the pixel size of every emoji drawn.
LoadedFonts loadSampleFonts(const QString &emojiFile, const QString &wordFile)
{
    const std::optional<QString> emojiFamily = addFont(emojiFile);
    if (!emojiFamily)
        return {std::nullopt, QStringLiteral("cannot load the emoji font %1").arg(emojiFile)};
    const std::optional<int> strike = bitmapStrikeHeight(emojiFile);
    if (!strike)
        return {std::nullopt,
                QStringLiteral("the emoji font %1 has no bitmap pictures").arg(emojiFile)};
    const std::optional<QString> wordFamily = addFont(wordFile);
    if (!wordFamily)
        return {std::nullopt, QStringLiteral("cannot load the word font %1").arg(wordFile)};
    return {SampleFonts{emojiFile, *emojiFamily, *strike, *wordFamily}, {}};
}

// Joiners and presentation selectors shape a sequence; they have no picture of their own.
static bool isSequenceControl(char32_t character)
{
    // The zero width joiner, then the text and the emoji variation selectors.
    return character == 0x200D || character == 0xFE0E || character == 0xFE0F;
}

std::optional<QString> missingEmojiCharacter(const SampleFonts &fonts, const QString &emoji)
{
    // QRawFont looks in this one file, so another installed font cannot answer for a missing
    // emoji. Each code point is tested by itself; whether the font joins a sequence into one
    // picture is not tested.
    const QRawFont font(fonts.emojiFile, fonts.emojiStrikeHeight);
    for (const char32_t character : emoji.toUcs4()) {
        if (!isSequenceControl(character) && !font.supportsCharacter(character))
            return QString::fromUcs4(&character, 1);
    }
    return std::nullopt;
}

QFont emojiFont(const SampleFonts &fonts)
{
    QFont font(fonts.emojiFamily);
    font.setPixelSize(fonts.emojiStrikeHeight);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QImage emojiPicture(const SampleFonts &fonts, const QString &emoji, int factor)
{
    const QFont font = emojiFont(fonts);
    const QFontMetrics metrics(font);
    QImage picture(metrics.horizontalAdvance(emoji), metrics.height(),
                   QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and what the glyph leaves uncovered must be clear for the
    // card to show through.
    picture.fill(Qt::transparent);
    {
        // The inner block ends the painter before the picture is returned or scaled.
        QPainter painter(&picture);
        painter.setFont(font);
        // The y given to drawText is the baseline, so the ascent puts the top of the font's line
        // at row 0.
        painter.drawText(0, metrics.ascent(), emoji);
    }
    if (factor == 1)
        return picture;
    return picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// How many things each row of a digit's tray holds: rows a child can count at a glance.
static QList<int> rowsOf(int count)
{
    // Each list adds up to count, as 2 + 3 + 2 for 7, and no row holds more than three, the most
    // that cardLayout has to fit side by side. One to three things take the default, a single row.
    // Zero gives no rows, so the card of 0 shows an empty tray.
    switch (count) {
    case 0:
        return {};
    case 4:
        return {2, 2};
    case 5:
        return {2, 1, 2};
    case 6:
        return {2, 2, 2};
    case 7:
        return {2, 3, 2};
    case 8:
        return {3, 2, 3};
    case 9:
        return {3, 3, 3};
    default:
        return {count};
    }
}

// The things take rows 16 to 415 of the card and the word rows 432 to 581, which leaves one margin
// between them. Both are 368 pixels wide.
constexpr int margin = 16;
// the word's band at the foot of the card
constexpr QRect wordBand{margin, 432, cardSize.width() - 2 * margin, 150};
// the things above it
constexpr QRect thingArea{margin, margin, cardSize.width() - 2 * margin, 400};

// Works out positions only; drawCard does the painting. emojiSize is the size at factor 1, and at
// least one side must be above zero, since outgrowing the area is what ends the loop that raises
// the factor.
CardLayout cardLayout(const WordLine &line, const QSize &emojiSize)
{
    const bool isDigit = line.character.isDigit();
    const int count = isDigit ? line.character.digitValue() : 1;
    const QList<int> rows = rowsOf(count);
    // one thing alone is shown as large as it fits, by a whole factor
    int factor = 1;
    // An emoji of 136 x 128 gets factor 2: 272 x 256 fits into 368 x 400, but 408 is too wide for
    // factor 3. The digit 1 is enlarged like a letter's thing; other digits keep factor 1.
    while (count == 1 && thingArea.width() >= emojiSize.width() * (factor + 1) &&
           thingArea.height() >= emojiSize.height() * (factor + 1))
        ++factor;

    CardLayout layout;
    layout.factor = factor;
    layout.wordArea = wordBand;
    layout.tray = thingArea;
    const QSize thing = emojiSize * factor;
    // spread out where there is room; three in a row may share the clear margins of their
    // pictures, whose drawings rarely reach the edges
    const auto stepFor = [](int things, int size, int room) {
        // The distance from one thing to the next: a gap of 16 if there is room, less if not, but
        // never an overlap of more than 12. Two things 136 wide in 368 get 152. Three would get
        // 116, which the limit raises to 124; that row is 384 wide and reaches 8 pixels into the
        // margin on each side.
        return things < 2 ? 0
                          : std::max(size - 12, std::min(size + 16, (room - size) / (things - 1)));
    };
    const int rowStep = stepFor(int(rows.size()), thing.height(), thingArea.height());
    // QRect::center rounds down for an even size, here to 215, so 1 is added to reach the true
    // middle, 216. Three rows 128 high with a step of 136 take 400 pixels and start at 16.
    const int top =
        thingArea.center().y() + 1 - ((int(rows.size()) - 1) * rowStep + thing.height()) / 2;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const int step = stepFor(rows[row], thing.width(), thingArea.width());
        const int width = (rows[row] - 1) * step + thing.width();
        // even coordinates keep each doubled pixel inside one of JPEG's 2 x 2 blocks of colour
        const int left = (thingArea.center().x() + 1 - width / 2) & ~1;
        for (int column = 0; column < rows[row]; ++column)
            layout.things.append(
                QRect(QPoint(left + column * step, (top + int(row) * rowStep) & ~1), thing));
    }
    return layout;
}

static void paintBackground(QPainter &painter, int hue)
{
    QLinearGradient sky(0, 0, 0, cardSize.height());
    sky.setColorAt(0, QColor::fromHsl(hue, 170, 228));
    sky.setColorAt(1, QColor::fromHsl(hue, 150, 196));
    painter.fillRect(QRect(QPoint(), cardSize), sky);
}

// The largest word font, up to a comfortable size, with which word fits the width.
static QFont wordFont(const SampleFonts &fonts, const QString &word, int width)
{
    QFont font(fonts.wordFamily);
    font.setBold(true);
    // The smallest size tried is 26; a word still too wide then keeps that size.
    for (int size = 110; size > 24; size -= 2) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(word) <= width)
            break;
    }
    return font;
}

static void paintWord(QPainter &painter, const SampleFonts &fonts, const QString &word,
                      const QRect &area, int hue)
{
    // Leaves 12 pixels free at each end of the band, so the word keeps clear of its rounded
    // corners.
    const QFont font = wordFont(fonts, word, area.width() - 24);
    painter.setFont(font);
    painter.setPen(QColor::fromHsl(hue, 200, 62));
    painter.drawText(area, Qt::AlignCenter, word);
}

QImage drawCard(const SampleFonts &fonts, const WordLine &line, int hue)
{
    // Drawn at factor 1 first because the layout needs its size; it is drawn again only if the
    // layout enlarges it.
    const QImage single = emojiPicture(fonts, line.emoji, 1);
    const CardLayout layout = cardLayout(line, single.size());
    const QImage thing =
        layout.factor == 1 ? single : emojiPicture(fonts, line.emoji, layout.factor);

    QImage card(cardSize, QImage::Format_RGB32);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    // Has to come first: the card's pixels are undefined until this opaque fill covers all of
    // them.
    paintBackground(painter, hue);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 200));
    // A letter's disc is centred at (200, 216), again with 1 added for the rounding of center. Its
    // radius of 184 is half the tray's width, so it just touches both sides.
    if (line.character.isDigit())
        painter.drawRoundedRect(layout.tray, 36, 36);
    else
        painter.drawEllipse(layout.tray.center() + QPoint(1, 1), 184, 184);
    painter.setBrush(QColor(255, 255, 255, 150));
    painter.drawRoundedRect(layout.wordArea, 36, 36);
    // whole pixels, no transformation: the pictures land on the card as they are
    for (const QRect &place : layout.things)
        painter.drawImage(place.topLeft(), thing);
    // Comes after the band so that the word lies on top, and sets its own pen, as the shapes were
    // drawn with none.
    paintWord(painter, fonts, line.word, layout.wordArea, hue);
    return card;
}

QImage drawPlaceholder(const SampleFonts &fonts)
{
    QImage card(cardSize, QImage::Format_RGB32);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackground(painter, 235);
    // Leaves a frame of 288 x 408 in the middle of the card.
    const QRect frame = QRect(QPoint(), cardSize).adjusted(56, 96, -56, -96);
    painter.setBrush(QColor(255, 255, 255, 140));
    QPen dashes(QColor::fromHsl(235, 60, 170), 10, Qt::DashLine, Qt::RoundCap);
    painter.setPen(dashes);
    painter.drawRoundedRect(frame, 40, 40);
    QFont font(fonts.wordFamily);
    font.setBold(true);
    font.setPixelSize(260);
    painter.setFont(font);
    // Replaces the dashed pen once the frame is drawn. Text takes its colour from the pen, and
    // lightness 200 makes the mark paler than the frame's 170.
    painter.setPen(QColor::fromHsl(235, 90, 200));
    painter.drawText(frame, Qt::AlignCenter, QStringLiteral("?"));
    return card;
}
