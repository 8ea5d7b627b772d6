// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCache>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <QSize>
#include <QString>

// The label of the letter: a QLabel that draws exactly as one, but from a picture of each
// caption rendered once. At 333 pixels a capital is past Qt's glyph cache, so a QLabel would
// draw it from its outline at every key and fill and flush the whole label; this one copies an
// opaque tile cut to the caption's ink and repaints only where the old and the new ink are.
class LetterLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LetterLabel(QWidget *parent);

    // Sets the label's text as QLabel::setText does, repainting only the ink of the old caption
    // and of the new one. (QLabel::setText still works: it repaints the whole label.)
    void showCaption(const QString &caption);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // a caption as a plain QLabel of this one's settings draws it, cut to its ink
    struct Tile
    {
        QImage image; // in device pixels, of the ink box's logical size times the pixel ratio
        QRect ink;    // in the label's logical pixels; empty for a caption that draws nothing
    };
    Tile tileFor(const QString &text);
    Tile render(const QString &text) const;

    // about 25 capitals at 333 pixels: the tiles of every character would take 85 MB
    static constexpr int tileCacheBytes = 8 * 1024 * 1024;
    QCache<QString, Tile> tiles{tileCacheBytes};
    // the settings the cached tiles were drawn with
    QFont tilesFont;
    qint64 tilesPalette = 0;
    QSize tilesSize;
    qreal tilesRatio = 0;
    // the caption on the screen now
    Tile shown;
};
