// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1.h"

#include "main_window/picture_box.h"
#include "main_window/screen_check.h"
#include "platform/taskbar.h"
#include "platform/user_message.h"

#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

// red 128, green 128, blue 255
const QColor background(128, 128, 255);

// how long the size check waits for the window to reach the screen's size, in milliseconds
constexpr qint64 fullScreenWait = 2000;

// Twips of the layout to Qt's logical pixels, which Qt scales on screens that are not at 96 dpi
// just as twips scale.
QRect fromTwips(int left, int top, int width, int height)
{
    return QRect(left / twipsPerPixel, top / twipsPerPixel, width / twipsPerPixel,
                 height / twipsPerPixel);
}

QFont letterFont()
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(249.75);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

} // namespace

Form1::Form1()
    : QWidget(nullptr, Qt::FramelessWindowHint), Crka(new QLabel(this)),
      Picture1(new PictureBox(this)), Izhod(new PictureBox(this)), Timer1(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Form1"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, background);
    colours.setColor(QPalette::WindowText, colours.color(QPalette::ButtonText));
    setPalette(colours);
    setAutoFillBackground(true);
    resize(fromTwips(0, 0, 15360, 11520).size());

    Crka->setObjectName(QStringLiteral("Crka"));
    Crka->setGeometry(fromTwips(1920, 2400, 5415, 6495));
    Crka->setFont(letterFont());
    Crka->setTextFormat(Qt::PlainText);
    Crka->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Crka->setAutoFillBackground(true);
    Crka->setFocusPolicy(Qt::NoFocus);

    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(fromTwips(7560, 1200, 6000, 9000));

    Izhod->setObjectName(QStringLiteral("Izhod"));
    Izhod->setGeometry(fromTwips(14640, 360, 375, 375));

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);

    setTabOrder(Picture1, Izhod);
    Picture1->setFocus();

    connect(Picture1, &PictureBox::typed, this, &Form1::picture1KeyPress);
    connect(Izhod, &PictureBox::doubleClicked, this, [this] { emit finished(0); });
    connect(Timer1, &QTimer::timeout, this, &Form1::timer1Timer);
}

void Form1::open()
{
    formLoad();
    // without a window manager a frameless window keeps its first size unless told the screen's
    setGeometry(screen()->geometry());
    winId(); // makes the native window, whose states must be set before it is first mapped
    keepOffTaskbar(windowHandle());
    showFullScreen();
    raise();
    activateWindow();
}

void Form1::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void Form1::formLoad()
{
    sinceLoad.start();
    Timer1->start();
}

bool Form1::hasReachedFullScreen() const
{
    const QWindow *window = windowHandle();
    return window && window->isExposed() && frameGeometry() == screen()->geometry();
}

void Form1::timer1Timer()
{
    // a window manager makes the window full screen a little after it is shown: measure then,
    // or, should it never get there, measure what there is
    if (!hasReachedFullScreen() && sinceLoad.elapsed() < fullScreenWait)
        return;
    const qreal ratio = devicePixelRatioF();
    const double nativeDpi = screen()->logicalDotsPerInchX() * ratio;
    WidthPx = pixelsFromTwips(toTwips(qRound(frameGeometry().width() * ratio), nativeDpi));
    HeightPx = pixelsFromTwips(toTwips(qRound(frameGeometry().height() * ratio), nativeDpi));
    Timer1->stop();
    Load_Naprej();
}

void Form1::Load_Naprej()
{
    if (isDesignScreen(WidthPx, HeightPx))
        return;
    hide();
    tellUser(nullptr, QStringLiteral("Napaka"),
             QStringLiteral("Ta program ne deluje v trenutni resoluciji.\r"
                            "Prestavite resolucijo na 1024x768!"));
    emit finished(1);
}
