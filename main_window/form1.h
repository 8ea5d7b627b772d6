// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "letter_display/letter_display.h"
#include "platform/key_log.h"

#include <QElapsedTimer>
#include <QWidget>

#include <cstdint>

class LetterLabel;
class KeyboardGrab;
class MonitorCovers;
class XwaylandMode;
class QScreen;
class QTimer;
class PictureBox;

// The program's one window: the letter label Crka, the picture area Picture1 and the exit hot
// spot Izhod on a light blue screen, laid out for 1024 × 768 pixels.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    // Throws std::runtime_error when the system lacks the code page keys are read in.
    Form1();

    // Runs the load step, then shows the window borderless over the whole screen, task bar too,
    // covers the other monitors and takes the keyboard.
    void open();

    std::int16_t widthPx() const { return WidthPx; }
    std::int16_t heightPx() const { return HeightPx; }

signals:
    // The program is to end now, with this exit status.
    void finished(int exitStatus);
    // A key changed the label: the text it typed, for the key's sound.
    void keyShown(const QString &typed);
    // The window's first frame is painted: what the program needs only later (its sound, the
    // decode ahead) starts now, so that the window shows as soon as a bare one would.
    void firstPainted();

protected:
    // The hot spot is the way out: a close request of the window manager changes nothing.
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void izhodDoubleClick();
    void formLoad();
    void timer1Timer();
    bool hasReachedFullScreen() const;
    void Load_Naprej();
    void picture1KeyPress(const QString &text);
    void showPicture(const PictureShown &shown);
    void watchScreenSize(QScreen *shownOn);
    void screenResized();

    // before the letter display, which notes its keys' ways in it
    KeyLog keyLog = KeyLog::fromEnvironment();
    QTimer *keyLogFlush;
    LetterDisplay letterDisplay;
    LetterLabel *Crka;
    PictureBox *Picture1;
    PictureBox *Izhod;
    QTimer *Timer1;
    KeyboardGrab *keyboardGrab;
    MonitorCovers *covers;
    XwaylandMode *xwaylandMode = nullptr;
    QMetaObject::Connection screenSizeWatch;
    QElapsedTimer sinceLoad;
    std::int16_t WidthPx = 0;
    std::int16_t HeightPx = 0;
    bool painted = false;
};
