// SPDX-License-Identifier: GPL-3.0-or-later
// The window on Qt's offscreen platform with an 800 x 600 screen: it measures, hides, tells, ends.
#include "main_window/form1.h"

#include <QApplication>
#include <QMessageBox>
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
    QString title;
    QString text;
    bool formVisibleDuringBox = true;
    bool timerActiveDuringBox = true;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            formVisibleDuringBox = form.isVisible();
            timerActiveDuringBox = form.findChild<QTimer *>(QStringLiteral("Timer1"))->isActive();
            QCOMPARE(box->standardButtons(), QMessageBox::Ok);
            QCOMPARE(box->icon(), QMessageBox::NoIcon);
            box->accept();
        }
    });
    poll.start(5);

    form.open();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), 1);
    QCOMPARE(form.widthPx(), 800);
    QCOMPARE(form.heightPx(), 600);
    QCOMPARE(title, QStringLiteral("Napaka"));
    // the carriage return between the sentences is shown as a line break
    QCOMPARE(text, QStringLiteral("Ta program ne deluje v trenutni resoluciji.\n"
                                  "Prestavite resolucijo na 1024x768!"));
    QVERIFY(!formVisibleDuringBox);
    QVERIFY(!timerActiveDuringBox);
}

QTEST_MAIN(TestWrongScreen)
#include "tst_wrong_screen.moc"
