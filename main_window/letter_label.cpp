// SPDX-License-Identifier: GPL-3.0-or-later
#include "letter_label.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>

namespace {

// the smallest rectangle of the image's pixels that differ from the opaque background
QRect inkOf(const QImage &image, QRgb background)
{
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] == background)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

LetterLabel::LetterLabel(QWidget *parent) : QLabel(parent)
{
    // paintEvent paints every pixel of what is to be repainted once: the tile where the caption's
    // ink is, the background around it
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LetterLabel::showCaption(const QString &caption)
{
    if (caption == text())
        return;
    const QRect oldInk = shown.ink;
    shown = tileFor(caption);
    // QLabel::setText repaints the whole label; the attribute is the one setUpdatesEnabled(false)
    // sets, set here directly because setUpdatesEnabled(true) would repaint the whole label too.
    // The label has no children to pass it on to.
    const bool updatesWereDisabled = testAttribute(Qt::WA_UpdatesDisabled);
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setText(caption);
    setAttribute(Qt::WA_UpdatesDisabled, updatesWereDisabled);
    update(QRegion(oldInk) + shown.ink);
}

void LetterLabel::paintEvent(QPaintEvent *event)
{
    // the caption may have been set past this class, through a QLabel pointer, or the font,
    // the palette or the size changed since
    shown = tileFor(text());
    QPainter painter(this);
    const QRegion around = event->region() - shown.ink;
    if (!around.isEmpty()) {
        painter.setClipRegion(around);
        painter.fillRect(rect(), palette().brush(backgroundRole()));
        painter.setClipping(false);
    }
    if (!shown.ink.isEmpty() && event->region().intersects(shown.ink))
        painter.drawImage(shown.ink.topLeft(), shown.image);
}

LetterLabel::Tile LetterLabel::tileFor(const QString &text)
{
    const qreal ratio = devicePixelRatioF();
    if (font() != tilesFont || palette().cacheKey() != tilesPalette || size() != tilesSize ||
        ratio != tilesRatio) {
        tiles.clear();
        tilesFont = font();
        tilesPalette = palette().cacheKey();
        tilesSize = size();
        tilesRatio = ratio;
    }
    if (const Tile *cached = tiles.object(text))
        return *cached;
    Tile tile = render(text);
    const auto bytes =
        static_cast<int>(std::min<qsizetype>(tile.image.sizeInBytes() + 1, tileCacheBytes));
    tiles.insert(text, new Tile(tile), bytes);
    return tile;
}

LetterLabel::Tile LetterLabel::render(const QString &text) const
{
    // a plain QLabel of the same settings, so that the tile is exactly what it would draw
    QLabel model;
    model.setAttribute(Qt::WA_DontShowOnScreen);
    // every role and attribute as this label has it, inherited or set: a palette or a font
    // that marks nothing as set would change nothing
    QPalette colours = palette();
    colours.setResolveMask(~QPalette::ResolveMask(0));
    QFont letters = font();
    letters.setResolveMask(QFont::AllPropertiesResolved);
    model.setFont(letters);
    model.setPalette(colours);
    model.setTextFormat(textFormat());
    model.setAlignment(alignment());
    model.setMargin(margin());
    model.setIndent(indent());
    model.setContentsMargins(contentsMargins());
    model.setAutoFillBackground(autoFillBackground());
    model.setBackgroundRole(backgroundRole());
    model.setForegroundRole(foregroundRole());
    model.setEnabled(isEnabled());
    model.setLayoutDirection(layoutDirection());
    model.resize(size());
    model.setText(text);

    const qreal ratio = devicePixelRatioF();
    QImage whole(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    whole.setDevicePixelRatio(ratio);
    const QColor background = palette().color(backgroundRole());
    whole.fill(background);
    model.render(&whole);

    // the scan lines of the image hold premultiplied colours
    const QRect inkPixels = inkOf(whole, qPremultiply(background.rgba()));
    if (inkPixels.isEmpty())
        return {};
    // whole logical pixels around the ink, so that the tile lands on the pixels it came from
    const QRect ink(
        QPoint(int(std::floor(inkPixels.left() / ratio)), int(std::floor(inkPixels.top() / ratio))),
        QPoint(int(std::ceil((inkPixels.right() + 1) / ratio)) - 1,
               int(std::ceil((inkPixels.bottom() + 1) / ratio)) - 1));
    // opaque, as the background under the ink is: copied to the screen, never blended
    QImage image = whole.copy(QRect(ink.topLeft() * ratio, ink.size() * ratio))
                       .convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return {image, ink};
}
