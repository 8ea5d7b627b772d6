// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of the messages whose every character is fixed, before any box turns them into lines.
#include "texts/texts.h"

#include <QTest>

class TestMessageBytes : public QObject
{
    Q_OBJECT

private slots:
    void bytes_data();
    void bytes();
};

void TestMessageBytes::bytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("title") << texts::errorTitle() << QByteArray("Napaka");
    // one carriage return, character 13, and no line feed between the sentences
    QTest::newRow("wrong screen") << texts::wrongScreen()
                                  << QByteArray("Ta program ne deluje v trenutni resoluciji.\x0d"
                                                "Prestavite resolucijo na 1024x768!");
}

void TestMessageBytes::bytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, utf8);
    QCOMPARE(text.toUtf8(), utf8);
    QVERIFY(!text.contains(u'\n'));
}

QTEST_GUILESS_MAIN(TestMessageBytes)
#include "tst_message_bytes.moc"
