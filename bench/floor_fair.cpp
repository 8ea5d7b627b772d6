// SPDX-License-Identifier: GPL-3.0-or-later
// The fair floors of the key-latency benchmark: a bare Qt window that does at every key what a key
// must show, the simplest way. It draws the capital where the program's label stands, in the same
// font, and paints the 400 x 600 corner of the key's picture (or the placeholder) from the folder
// Slike where the program does.
//   usage: floor_fair            decodes the picture at every key, keeping nothing
//          floor_fair --cached   decodes a file once for each state of it (inode, size, times)
//                                and paints the decoded corner it keeps from then on, and draws
//                                each capital once into an image of the label's tile that it
//                                copies to the window from then on: what a key seen before costs
//                                at the least when it is done right
#include "fixture_colours.h"
#include "floor_corner_decoder.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <sys/stat.h>

#include <optional>
#include <tuple>

namespace {

// what tells one state of a file from another, as the program's cache tells them
struct FileState
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileState &other) const
    {
        const auto key = [](const FileState &s) {
            return std::tuple(s.device, s.inode, s.size, s.modified.tv_sec, s.modified.tv_nsec,
                              s.changed.tv_sec, s.changed.tv_nsec);
        };
        return key(*this) == key(other);
    }
};

std::optional<FileState> stateOf(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(path.toLocal8Bit().constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileState{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

struct Decoded
{
    FileState state;
    QImage corner;
};

class FairFloor : public QWidget
{
public:
    explicit FairFloor(bool keepDecoded)
        : QWidget(nullptr, Qt::FramelessWindowHint), cached(keepDecoded)
    {
        setWindowTitle(cached ? QStringLiteral("bench floor cached")
                              : QStringLiteral("bench floor fair"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        // the program's label: "Times New Roman" at 249.75 points, which fontconfig maps to its
        // metric twin
        font.setPointSizeF(249.75);
        font.setWeight(QFont::Normal);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const QString text = event->text();
        if (text.isEmpty() || !text.front().isPrint())
            return;
        const QChar typed = text.front();
        letter = typed.toUpper();
        QString path = QStringLiteral("Slike/%1.jpg").arg(typed);
        std::optional<FileState> state = stateOf(path);
        if (!state) {
            path = QStringLiteral("Slike/empty.jpg");
            state = stateOf(path);
        }
        picture = cornerOf(path, state);
        update(labelArea);
        update(pictureArea);
    }

    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        const QColor background(backgroundColour.red, backgroundColour.green,
                                backgroundColour.blue);
        painter.fillRect(event->rect(), background);
        if (!letter.isNull() && event->rect().intersects(labelArea)) {
            if (cached)
                painter.drawImage(labelArea.topLeft(), tileOf(letter));
            else
                drawCapital(painter, labelArea);
        }
        if (event->rect().intersects(pictureArea)) {
            painter.setClipRect(pictureArea);
            painter.drawImage(pictureArea.topLeft(), picture);
        }
    }

private:
    void drawCapital(QPainter &painter, const QRect &where) const
    {
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(where, Qt::AlignLeft | Qt::AlignTop, QString(letter));
    }

    // the label's tile with the capital drawn on the background, drawn once for each capital
    const QImage &tileOf(QChar capital)
    {
        auto found = tiles.find(capital);
        if (found == tiles.end()) {
            QImage tile(labelArea.size(), QImage::Format_RGB32);
            tile.fill(QColor(backgroundColour.red, backgroundColour.green, backgroundColour.blue));
            QPainter painter(&tile);
            drawCapital(painter, tile.rect());
            found = tiles.insert(capital, tile);
        }
        return *found;
    }

    QImage cornerOf(const QString &path, const std::optional<FileState> &state)
    {
        if (!cached || !state)
            return decodeCorner(path, pictureArea.size());
        if (const auto found = kept.constFind(path); found != kept.cend() && found->state == *state)
            return found->corner;
        const QImage corner = decodeCorner(path, pictureArea.size());
        kept.insert(path, Decoded{*state, corner});
        return corner;
    }

    const QRect labelArea{128, 160, 361, 433};
    const QRect pictureArea{pictureLeft, pictureTop, 400, 600};
    const bool cached;
    QFont font{QStringLiteral("Times New Roman")};
    QChar letter;
    QImage picture;
    QHash<QString, Decoded> kept;
    QHash<QChar, QImage> tiles;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FairFloor window(app.arguments().contains(QStringLiteral("--cached")));
    window.setGeometry(window.screen()->geometry());
    window.showFullScreen();
    window.activateWindow();
    return app.exec();
}
