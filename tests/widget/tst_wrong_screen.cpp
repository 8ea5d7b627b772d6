// SPDX-License-Identifier: GPL-3.0-or-later
// The window on Qt's offscreen platform with an 800 x 600 screen: it measures, hides, tells, ends.
#include "box_watcher.h"
#include "main_window/form1.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class TestWrongScreen : public QObject
{
    Q_OBJECT

private slots:
    void hidesTellsAndEnds();
};

void TestWrongScreen::hidesTellsAndEnds()
{
    Form1 form;
    QSignalSpy finished(&form, &Form1::finished);
    bool formVisibleDuringBox = true;
    bool timerActiveDuringBox = true;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::Warning;
    BoxWatcher boxes([&](QMessageBox *box) {
        formVisibleDuringBox = form.isVisible();
        timerActiveDuringBox = form.findChild<QTimer *>(QStringLiteral("Timer1"))->isActive();
        buttons = box->standardButtons();
        icon = box->icon();
    });

    form.open();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), 1);
    QCOMPARE(form.widthPx(), 800);
    QCOMPARE(form.heightPx(), 600);
    QCOMPARE(boxes.titles, QStringList{QStringLiteral("Napaka")});
    QCOMPARE(buttons, QMessageBox::Ok);
    QCOMPARE(icon, QMessageBox::NoIcon);
    // the carriage return between the sentences is shown as a line break
    QCOMPARE(boxes.texts.value(0), QStringLiteral("Ta program ne deluje v trenutni resoluciji.\n"
                                                  "Prestavite resolucijo na 1024x768!"));
    QVERIFY(!formVisibleDuringBox);
    QVERIFY(!timerActiveDuringBox);
}

QTEST_MAIN(TestWrongScreen)
#include "tst_wrong_screen.moc"
