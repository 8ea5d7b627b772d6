// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1.h"

#include "desktop/focus_keeper.h"
#include "desktop/keyboard_grab.h"
#include "desktop/monitor_covers.h"
#include "desktop/run_report.h"
#include "desktop/taskbar.h"
#include "desktop/user_message.h"
#include "desktop/window_keeper.h"
#include "desktop/window_layer.h"
#include "desktop/x11_connection.h"
#include "desktop/xwayland_mode.h"
#include "layout/layout.h"
#include "layout/screen_check.h"
#include "main_window/letter_label.h"
#include "main_window/picture_box.h"
#include "texts/texts.h"

#include <QCloseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace {

// the light blue of the window and of each of its elements, so that none of them stands out
const QColor background(128, 128, 255);

// how long the size check waits for the window to reach the screen's size, in milliseconds
constexpr qint64 fullScreenWait = 2000;
// and how long for it to show at all: a desktop busy starting may map it late
constexpr qint64 exposeWait = 10000;

QFont letterFont()
{
    // fontconfig gives Liberation Serif, its metric twin, where Times New Roman is missing
    QFont font(QStringLiteral("Times New Roman"));
    // 333 pixels at 96 dpi, a size that fills most of the label with one capital
    font.setPointSizeF(249.75);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

} // namespace

Form1::Form1()
    : QWidget(nullptr, Qt::FramelessWindowHint), keyLogFlush(new QTimer(this)),
      letterDisplay(layoutPixels(u"Picture1").size()), Crka(new LetterLabel(this)),
      Picture1(new PictureBox(this)), Izhod(new PictureBox(this)), Timer1(new QTimer(this)),
      keyboardGrab(new KeyboardGrab(this)), covers(new MonitorCovers(background, this))
{
    setWindowTitle(QStringLiteral("Form1"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, background);
    // the letter is drawn in the desktop's colour for button text, dark on every usual theme
    colours.setColor(QPalette::WindowText, colours.color(QPalette::ButtonText));
    setPalette(colours);
    setAutoFillBackground(true);
    // the layout's pixels are Qt's logical pixels, which Qt scales on screens that are not at
    // 96 dpi just as twips scale
    resize(layoutPixels(u"Form1").size());

    Crka->setObjectName(QStringLiteral("Crka"));
    Crka->setGeometry(layoutPixels(u"Crka"));
    Crka->setFont(letterFont());
    Crka->setTextFormat(Qt::PlainText);
    Crka->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Crka->setAutoFillBackground(true);
    Crka->setFocusPolicy(Qt::NoFocus);

    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(layoutPixels(u"Picture1"));

    Izhod->setObjectName(QStringLiteral("Izhod"));
    Izhod->setGeometry(layoutPixels(u"Izhod"));

    Timer1->setObjectName(QStringLiteral("Timer1"));
    // the check waits for the first turn of the event loop after the window is shown, no longer
    Timer1->setInterval(1);

    setTabOrder(Picture1, Izhod);
    Picture1->setFocus();

    connect(Picture1, &PictureBox::typed, this, &Form1::picture1KeyPress);
    connect(Izhod, &PictureBox::doubleClicked, this, &Form1::izhodDoubleClick);
    connect(Timer1, &QTimer::timeout, this, &Form1::timer1Timer);
    connect(&letterDisplay, &LetterDisplay::pictureReady, this, &Form1::showPicture);
    if (keyLog.isOpen()) {
        letterDisplay.logKeysTo(&keyLog);
        // written once the keys leave the program a moment, never on a key's way to the screen
        keyLogFlush->setSingleShot(true);
        keyLogFlush->setInterval(50);
        connect(keyLogFlush, &QTimer::timeout, this, [this] { keyLog.flush(); });
    }
    connect(keyboardGrab, &KeyboardGrab::gaveUp, this, [] {
        tellOnStandardError(texts::keyboardNotGrabbed());
        reportShortfall(Shortfall::NoKeyboardHold);
    });
}

void Form1::open()
{
    formLoad();
    // without a window manager a frameless window keeps its first size unless told the screen's
    setGeometry(screen()->geometry());
    winId(); // makes the native window, whose states must be set before it is first mapped
    keepOffTaskbar(windowHandle());
    keepAboveTaskbar(windowHandle());
    // on Xwayland, the design screen's mode, for this window alone
    xwaylandMode = new XwaylandMode(this, layoutPixels(u"Form1").size());
    showFullScreen();
    // over every other window where a window manager stacks them; elsewhere Qt has no stacking
    // to ask for, and says so
    if (x11Connection())
        raise();
    activateWindow();
    covers->show();
    new FocusKeeper(this);
    keyboardGrab->take();
    // minimised, unmapped or made a plain window, it comes back, and the keyboard with it
    new WindowKeeper(this, [this] { keyboardGrab->takeAgain(); });
    watchScreenSize(screen());
    connect(windowHandle(), &QWindow::screenChanged, this, &Form1::watchScreenSize);
}

void Form1::watchScreenSize(QScreen *shownOn)
{
    disconnect(screenSizeWatch);
    screenSizeWatch = connect(shownOn, &QScreen::geometryChanged, this, &Form1::screenResized);
}

void Form1::screenResized()
{
    // the hot spot may be off a changed screen: check it as at the start, and end where it fails
    if (isHidden())
        return; // the program is on its way out after a failed check
    setGeometry(screen()->geometry());
    formLoad();
}

void Form1::izhodDoubleClick()
{
    // the window, the grab and the covers go at once, whatever still decodes
    letterDisplay.stopDecoding();
    keyboardGrab->release();
    delete std::exchange(covers, nullptr);
    hide();
    emit finished(0);
}

void Form1::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void Form1::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (std::exchange(painted, true))
        return;
    if (keyLog.isOpen()) {
        keyLog.note(0, "first-paint");
        keyLog.flush();
    }
    // queued, so that the frame reaches the screen first: Qt flushes it once this paint returns
    QTimer::singleShot(0, this, &Form1::firstPainted);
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
    const bool settling = xwaylandMode && xwaylandMode->isSettling();
    const bool unseen = !windowHandle() || !windowHandle()->isExposed();
    if (settling || (!hasReachedFullScreen() && (sinceLoad.elapsed() < fullScreenWait ||
                                                 (unseen && sinceLoad.elapsed() < exposeWait))))
        return;
    const qreal ratio = devicePixelRatioF();
    const double nativeDpi = screen()->logicalDotsPerInchX() * ratio;
    // The window must fit by two measures. The X server's: a window manager that ignored the
    // emulated mode leaves Qt's idea of the size as it was asked for. And Qt's, which follows a
    // changed screen at once, where the server's window follows once the window manager acts.
    const QSize asked(qRound(frameGeometry().width() * ratio),
                      qRound(frameGeometry().height() * ratio));
    const auto measure = [nativeDpi, this](QSize size) {
        WidthPx = pixelsFromTwips(toTwips(size.width(), nativeDpi));
        HeightPx = pixelsFromTwips(toTwips(size.height(), nativeDpi));
    };
    measure(x11WindowSize(windowHandle()).value_or(asked));
    if (isDesignScreen(WidthPx, HeightPx))
        measure(asked);
    Timer1->stop();
    letterDisplay.setPictureArea(Picture1->size() * ratio);
    Load_Naprej();
}

void Form1::Load_Naprej()
{
    if (isDesignScreen(WidthPx, HeightPx)) {
        // mutter keeps its shortcuts from a grab made before it had read the window's leave to
        // grab, as the first grab, right at the mapping, may be; once the window is full screen
        // it has read it, and a grab taken anew holds them
        if (xwaylandMode->onXwayland())
            keyboardGrab->takeAgain();
        return;
    }
    // on Xwayland the mode may have been asked for before the compositor was ready for it
    if (xwaylandMode->askAgain()) {
        formLoad();
        return;
    }
    keyboardGrab->release();
    hide();
    tellUser(nullptr, texts::errorTitle(), texts::wrongScreen());
    emit finished(1);
}

void Form1::picture1KeyPress(const QString &text)
{
    std::optional<KeyShown> shown = letterDisplay.keyPress(text);
    if (!shown)
        return;
    // the label comes first, so it shows the new character whatever the files do; a picture
    // still being decoded follows through pictureReady
    Crka->showCaption(shown->caption);
    emit keyShown(text);
    if (shown->picture)
        showPicture(*shown->picture);
}

void Form1::showPicture(const PictureShown &shown)
{
    Picture1->setPicture(shown.image);
    if (keyLog.isOpen()) {
        keyLog.note(letterDisplay.latestKeyNumber(), "shown", shown.pictureFile);
        keyLogFlush->start();
    }
    if (const auto &trouble = shown.tellOnce) {
        // the box, transient for this window, takes Enter and the mouse under the program's own
        // grab, which reports keys to whichever of its windows has the focus: the grab stays,
        // so that the window manager's chords do nothing while the box shows
        tellUser(this, texts::errorTitle(),
                 texts::placeholderUnavailable(trouble->file, trouble->problem), trouble->detail);
    }
}
