// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

struct WordLine;

// Every sample picture fills the program's picture area exactly.
inline constexpr QSize cardSize{400, 600};

// The two fonts the cards are drawn with, loaded from their files.
struct SampleFonts
{
    QString emojiFile;
    QString emojiFamily;
    // Qt draws a bitmap emoji at its own size, pixel for pixel, only at this pixel size, the
    // height of the font's bitmap strike; at any other size it scales the bitmap smoothly.
    int emojiStrikeHeight = 0;
    QString wordFamily;
};

// The fonts, or the reason they cannot be used.
struct LoadedFonts
{
    std::optional<SampleFonts> fonts;
    QString problem;
};
LoadedFonts loadSampleFonts(const QString &emojiFile, const QString &wordFile);

// The first character of emoji that the emoji font has no picture for; none when it has all.
std::optional<QString> missingEmojiCharacter(const SampleFonts &fonts, const QString &emoji);

// The emoji font at the size of its bitmaps, without other fonts to stand in for a missing emoji.
QFont emojiFont(const SampleFonts &fonts);

// The emoji at the font's own bitmap size, enlarged by a whole factor without smoothing, so
// that each of its pixels becomes a factor x factor block of the same colour.
QImage emojiPicture(const SampleFonts &fonts, const QString &emoji, int factor);

// Where a card draws its things: the same emoji picture, at the same factor, in each rectangle.
struct CardLayout
{
    int factor = 1;
    QList<QRect> things;
    QRect wordArea;
    QRect tray; // what holds the things
};
// A letter's card shows its thing once, large; a digit's card shows that many things.
CardLayout cardLayout(const WordLine &line, const QSize &emojiSize);

// The card of a line: hue (0-359) tints its background.
QImage drawCard(const SampleFonts &fonts, const WordLine &line, int hue);
// Shown for a key without a picture: an empty frame with a soft question mark, no words.
QImage drawPlaceholder(const SampleFonts &fonts);
