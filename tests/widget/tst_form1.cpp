// SPDX-License-Identifier: GPL-3.0-or-later
// The window on Qt's offscreen platform with a 1024 x 768 screen at 96 dpi.
#include "box_watcher.h"
#include "layout/layout.h"
#include "main_window/form1.h"
#include "main_window/picture_box.h"
#include "platform/code_page.h"
#include "support/colours.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Drives the real window by key, input method and mouse events, then checks the caption in Crka,
// the picture in Picture1, the focus and the finished signal. Each test function, and each row of
// its data, gets a new window and a new picture folder from init, and cleanup takes both away. The
// pictures are plain colours, so a test can tell which file was loaded by looking at one pixel.
// Captions are compared straight after the event, while pictures and message boxes are waited for
// with the event loop running.
class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void layout_data();
    void layout();
    void measuresOnceAndRunsOn();
    void caption_data();
    void caption();
    void everyCharacterOfTheCodePage();
    void inputMethodText();
    void pictureChoice_data();
    void pictureChoice();
    void missingPlaceholderIsToldOnce();
    void focusMovesWithTab();
    void onlyDoubleClickOnHotSpotEnds();
    void hotSpotEdges_data();
    void hotSpotEdges();

private:
    // a key press with the text it delivers, as a keyboard layout would send it
    static void type(QWidget *widget, const QString &text)
    {
        // The key code is unknown on purpose: the text alone has to decide what the window does.
        QTest::sendKeyEvent(QTest::KeyAction::Click, widget, Qt::Key_unknown, text, Qt::NoModifier);
    }
    void picture(const QString &name, QColor colour) const;
    // whether the picture area shows about this colour
    static bool shows(const PictureBox *box, QColor colour)
    {
        // The picture may not have arrived yet while a test polls with QTRY_VERIFY, and a null
        // image has no pixel to read.
        if (box->picture().isNull())
            return false;
        // This is the middle of the 20 x 20 image. JPEG does not keep colours exactly, hence the
        // comparison by nearness.
        const QColor seen = box->picture().pixelColor(10, 10);
        return test_photos::near(seen, colour);
    }
    template <typename T> T *element(const char *name) const
    {
        // The search goes by object name and type among the window's descendants. It gives null
        // when nothing matches, and it never finds the form itself.
        return form->findChild<T *>(QString::fromLatin1(name));
    }

    QTemporaryDir folder;
    // The directory the test program was started in, put back by cleanup.
    QString startDir;
    std::unique_ptr<Form1> form;
};

void TestForm1::picture(const QString &name, QColor colour) const
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(folder.filePath(QStringLiteral("Slike/") + name), "JPEG"));
}

// The order matters: the folder and its pictures exist, and the current directory points to them,
// before the window is made, since the program names its pictures by relative paths such as
// Slike/empty.jpg. Green, red and blue stand for a, č and the placeholder.
void TestForm1::init()
{
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Slike")));
    startDir = QDir::currentPath();
    QDir::setCurrent(folder.path());
    picture(QStringLiteral("empty.jpg"), Qt::blue);
    picture(QStringLiteral("a.jpg"), Qt::green);
    picture(QStringLiteral("č.jpg"), Qt::red);
    // A file that exists under d's name but holds no readable picture, for the damaged row of
    // pictureChoice_data.
    QFile damaged(folder.filePath(QStringLiteral("Slike/d.jpg")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("\xff\xd8\xff not really");

    form = std::make_unique<Form1>();
    form->open();
    // Keyboard focus is given only in an active window, and focusMovesWithTab compares the focus
    // widget at once.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void TestForm1::cleanup()
{
    // The window goes first, while its pictures still exist. The current directory is left before
    // the folder is removed, since some systems refuse to delete a directory in use.
    form.reset();
    QDir::setCurrent(startDir);
    folder.remove();
    // The test object outlives each test function, so the next init needs a new directory here.
    folder = QTemporaryDir();
}

void TestForm1::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    for (const LayoutElement &element : layoutElements) {
        const QString name = element.name.toString();
        // The window is one of the table's elements but not its own child, so its row carries an
        // empty name, which layout() takes to mean the form.
        QTest::newRow(qPrintable(name))
            << (name == u"Form1" ? QString() : name) << layoutPixels(element.name);
    }
}

void TestForm1::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    const QWidget *widget = name.isEmpty() ? form.get() : element<QWidget>(qPrintable(name));
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    // the table holds whole pixels at 15 twips each
    QCOMPARE(layoutPixels(u"Picture1"), QRect(504, 80, 400, 600));
    // Checked for every row, so the window and all its elements must share this one background
    // colour.
    QCOMPARE(widget->palette().color(widget->backgroundRole()), QColor(128, 128, 255));
}

void TestForm1::measuresOnceAndRunsOn()
{
    BoxWatcher boxes;
    // Timer1 stops once the screen has been measured, so the sizes below are read only after that.
    QTRY_VERIFY(!element<QTimer>("Timer1")->isActive());
    QCOMPARE(form->widthPx(), 1024);
    QCOMPARE(form->heightPx(), 768);
    // were the check started again, Timer1 (1 ms) would fire at the next turn of the event loop:
    // twenty turns that each ran a timer show it stays stopped, however slow the machine is
    int turns = 0;
    bool restarted = false;
    QTimer turn;
    connect(&turn, &QTimer::timeout, [&] {
        ++turns;
        // The value is latched: one turn that finds the timer active is remembered even if later
        // turns find it stopped.
        restarted = restarted || element<QTimer>("Timer1")->isActive();
    });
    turn.start(1);
    QTRY_VERIFY(turns >= 20);
    QVERIFY(!restarted);
    // A screen of 1024 x 768 is accepted, so no box may have opened and the window stays.
    QVERIFY(boxes.titles.isEmpty());
    QVERIFY(form->isVisible());
}

void TestForm1::caption_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("caption");
    QTest::newRow("a") << "a"
                       << "A";
    QTest::newRow("A") << "A"
                       << "A";
    QTest::newRow("č") << "č"
                       << "Č";
    QTest::newRow("ž") << "ž"
                       << "Ž";
    // The capital of ß would be two letters, SS, so the character stays as it is.
    QTest::newRow("ß") << "ß"
                       << "ß";
    QTest::newRow("digit") << "7"
                           << "7";
    // The result is an empty caption, not the earlier Q: the ampersand is accepted as a character
    // but leaves nothing to show.
    QTest::newRow("ampersand draws nothing") << "&"
                                             << "";
    QTest::newRow("Enter") << "\r"
                           << "\r";
    QTest::newRow("Escape") << "\x1b"
                            << "\x1b";
    QTest::newRow("slash") << "/"
                           << "/";
    QTest::newRow("outside the code page: no change") << "ñ"
                                                      << "Q";
    QTest::newRow("emoji: no change") << "😀"
                                      << "Q";
    // Half of a surrogate pair is no character by itself, so it is built from its number instead
    // of a literal.
    QTest::newRow("lone surrogate: no change") << QString(QChar(0xD800)) << "Q";
    QTest::newRow("dead key, no text yet: no change") << ""
                                                      << "Q";
    QTest::newRow("compose result of two letters: the last") << "ab"
                                                             << "B";
}

void TestForm1::caption()
{
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    auto *picture1 = element<PictureBox>("Picture1");
    // The q first puts Q in the label, so a row expecting "Q" proves that the old caption stayed,
    // which an empty label could not show.
    type(picture1, QStringLiteral("q"));
    type(picture1, typed);
    QCOMPARE(element<QLabel>("Crka")->text(), caption);
}

void TestForm1::everyCharacterOfTheCodePage()
{
    const CodePage codePage = CodePage::centralEuropean();
    auto *picture1 = element<PictureBox>("Picture1");
    auto *crka = element<QLabel>("Crka");
    for (int code = 0; code < 256; ++code) {
        const auto character = codePage.character(static_cast<unsigned char>(code));
        // Codes to which the code page assigns no character are skipped.
        if (!character)
            continue;
        // Without clearing, the previous character's picture would satisfy the wait at the end of
        // the loop.
        picture1->setPicture(QImage());
        type(picture1, QString(*character));
        const QString caption = crka->text();
        QVERIFY2(caption.size() == (*character == u'&' ? 0 : 1), qPrintable(QString::number(code)));
        // Changing to a capital must not lead out of the code page: the caption needs a code of
        // its own.
        QVERIFY(caption.isEmpty() || codePage.code(caption[0].unicode()));
        // Most characters have no file here, so the placeholder counts too; what matters is that
        // some picture appears.
        QTRY_VERIFY(!picture1->picture().isNull());
    }
}

void TestForm1::inputMethodText()
{
    // a dead caron and c, composed by the input method
    auto *picture1 = element<PictureBox>("Picture1");
    // The committed text arrives with no key event, yet must give the same caption and picture as
    // a typed č.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("č"));
    QApplication::sendEvent(picture1, &composed);
    QCOMPARE(element<QLabel>("Crka")->text(), QStringLiteral("Č"));
    QTRY_VERIFY(shows(picture1, Qt::red));
}

void TestForm1::pictureChoice_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("own picture") << "a" << QColor(Qt::green);
    // There is no A.jpg, only a.jpg, so the capital has to end at the small letter's green
    // picture.
    QTest::newRow("Shift with only the small name") << "A" << QColor(Qt::green);
    QTest::newRow("č") << "č" << QColor(Qt::red);
    QTest::newRow("no picture: placeholder") << "x" << QColor(Qt::blue);
    QTest::newRow("damaged picture: placeholder") << "d" << QColor(Qt::blue);
    // A slash separates directories and cannot be part of a file name, so no picture can exist for
    // it.
    QTest::newRow("slash: placeholder") << "/" << QColor(Qt::blue);
}

void TestForm1::pictureChoice()
{
    QFETCH(QString, typed);
    QFETCH(QColor, colour);
    auto *picture1 = element<PictureBox>("Picture1");
    type(picture1, typed);
    QTRY_VERIFY(shows(picture1, colour));
}

void TestForm1::missingPlaceholderIsToldOnce()
{
    // Removed after the window has opened, so the loss is met only when a placeholder is needed.
    QVERIFY(QFile::remove(QStringLiteral("Slike/empty.jpg")));
    auto *picture1 = element<PictureBox>("Picture1");
    type(picture1, QStringLiteral("a"));
    // A picture must be showing before x is typed, or the later check that it disappears would
    // prove nothing.
    QTRY_VERIFY(!picture1->picture().isNull());

    // the box belongs to the full-screen window, so that a window manager keeps it over it
    const QWidget *boxParent = nullptr;
    // The parent is read while the box is open, because BoxWatcher accepts the box right after
    // this call.
    BoxWatcher boxes([&](QMessageBox *box) { boxParent = box->parentWidget(); });
    type(picture1, QStringLiteral("x"));
    // The caption changes at once, whether or not a picture can be found.
    QCOMPARE(element<QLabel>("Crka")->text(), QStringLiteral("X"));
    QTRY_COMPARE(boxes.titles, QStringList{QStringLiteral("Napaka")});
    QCOMPARE(boxParent, form.get());
    QCOMPARE(boxes.texts.first(),
             QStringLiteral("Nadomestne slike »Slike/empty.jpg« ni mogoče naložiti: "
                            "datoteka ne obstaja."));
    // the previous character's picture does not stay
    QVERIFY(picture1->picture().isNull());

    type(picture1, QStringLiteral("y"));
    QCOMPARE(element<QLabel>("Crka")->text(), QStringLiteral("Y"));
    type(picture1, QStringLiteral("a"));
    // The y has no picture either. Waiting for a's picture runs the event loop, which lets a
    // second box open and be counted; the total must still be one.
    QTRY_VERIFY(!picture1->picture().isNull());
    QCOMPARE(boxes.titles.size(), 1);
}

void TestForm1::focusMovesWithTab()
{
    auto *picture1 = element<PictureBox>("Picture1");
    auto *izhod = element<PictureBox>("Izhod");
    QCOMPARE(QApplication::focusWidget(), picture1);
    QTest::keyClick(picture1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), izhod);
    // Typing reaches the caption only through Picture1; with the focus on Izhod it stays empty.
    type(izhod, QStringLiteral("a"));
    QCOMPARE(element<QLabel>("Crka")->text(), QString());
    QTest::keyClick(izhod, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), picture1);
    // Shift alone delivers no text, so it changes nothing.
    QTest::keyClick(picture1, Qt::Key_Shift);
    QCOMPARE(element<QLabel>("Crka")->text(), QString());
}

void TestForm1::onlyDoubleClickOnHotSpotEnds()
{
    QSignalSpy finished(form.get(), &Form1::finished);
    QTest::mouseClick(element<QWidget>("Izhod"), Qt::LeftButton);
    QTest::mouseDClick(element<QWidget>("Picture1"), Qt::LeftButton);
    QTest::mouseDClick(element<QWidget>("Crka"), Qt::LeftButton);
    QTest::mouseDClick(form.get(), Qt::LeftButton);
    // One click on Izhod and double-clicks on three other places must not end the program.
    QCOMPARE(finished.size(), 0);
    QTest::mouseDClick(element<QWidget>("Izhod"), Qt::LeftButton);
    QCOMPARE(finished.size(), 1);
    // The signal carries the exit code, 0 for a normal end.
    QCOMPARE(finished.first().first().toInt(), 0);
}

// the hot spot is the 25 x 25 pixels from (976, 24), by the window's own hit testing: a
// double-click on each corner ends the program, one a pixel beyond it does not
void TestForm1::hotSpotEdges_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("ends");
    // QRect's right and bottom are the last pixels inside: 976 + 25 - 1 = 1000 and 24 + 25 - 1 =
    // 48. The top right corner (1000, 24) thus ends the program, while (1001, 24) and (1000, 23)
    // do not.
    const QRect hotSpot(976, 24, 25, 25);
    const struct
    {
        const char *name;
        QPoint corner;
        QPoint outward;
    } corners[] = {
        {"top left", hotSpot.topLeft(), {-1, -1}},
        {"top right", hotSpot.topRight(), {1, -1}},
        {"bottom left", hotSpot.bottomLeft(), {-1, 1}},
        {"bottom right", hotSpot.bottomRight(), {1, 1}},
    };
    for (const auto &[name, corner, outward] : corners) {
        QTest::addRow("%s", name) << corner << true;
        QTest::addRow("%s, a pixel beside", name) << corner + QPoint(outward.x(), 0) << false;
        QTest::addRow("%s, a pixel above or below", name)
            << corner + QPoint(0, outward.y()) << false;
    }
}

void TestForm1::hotSpotEdges()
{
    QFETCH(QPoint, at);
    QFETCH(bool, ends);
    QSignalSpy finished(form.get(), &Form1::finished);
    // Sent to the native window, not to a widget, so that Qt itself finds what lies under the
    // point.
    QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(finished.size(), ends ? 1 : 0);
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
