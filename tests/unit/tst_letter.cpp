// SPDX-License-Identifier: GPL-3.0-or-later
#include "letter_display/letter.h"
#include "platform/code_page.h"

#include <QTest>

// Checks the functions that turn a typed character into what is drawn and into the file looked
// for. Qt Test runs each slot once per row of its _data partner, and QFETCH reads the columns by
// name, so column names and types must match in both. The rows hold plain values, and no picture
// file is touched.
class TestLetter : public QObject
{
    Q_OBJECT

private slots:
    void capital_data();
    void capital();
    void accessKeyMarkers_data();
    void accessKeyMarkers();
    void path_data();
    void path();
};

void TestLetter::capital_data()
{
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<QChar>("shown");
    QTest::newRow("a") << QChar(u'a') << QChar(u'A');
    QTest::newRow("A stays") << QChar(u'A') << QChar(u'A');
    QTest::newRow("z") << QChar(u'z') << QChar(u'Z');
    QTest::newRow("č") << QChar(u'č') << QChar(u'Č');
    QTest::newRow("š") << QChar(u'š') << QChar(u'Š');
    QTest::newRow("ž") << QChar(u'ž') << QChar(u'Ž');
    QTest::newRow("ł") << QChar(u'ł') << QChar(u'Ł');
    QTest::newRow("ő") << QChar(u'ő') << QChar(u'Ő');
    // Its full upper case is the two letters SS, which one QChar cannot hold, so the letter comes
    // back unchanged.
    QTest::newRow("ß has no one-letter capital") << QChar(u'ß') << QChar(u'ß');
    // Unicode's capital is the Greek Μ, so the result depends on the code page passed in, not on
    // Unicode alone.
    QTest::newRow("µ capital outside the code page") << QChar(u'µ') << QChar(u'µ');
    QTest::newRow("digit") << QChar(u'7') << QChar(u'7');
    QTest::newRow("punctuation") << QChar(u'?') << QChar(u'?');
    QTest::newRow("carriage return") << QChar(u'\r') << QChar(u'\r');
}

void TestLetter::capital()
{
    QFETCH(QChar, typed);
    QFETCH(QChar, shown);
    QCOMPARE(capitalOf(typed, CodePage::centralEuropean()), shown);
}

void TestLetter::accessKeyMarkers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // QString's == takes null and empty as equal, so either result passes here.
    QTest::newRow("lone marker draws nothing") << QStringLiteral("&") << QString();
    QTest::newRow("doubled marker draws one") << QStringLiteral("&&") << QStringLiteral("&");
    QTest::newRow("marked letter") << QStringLiteral("&A") << QStringLiteral("A");
    QTest::newRow("letter") << QStringLiteral("Č") << QStringLiteral("Č");
}

void TestLetter::accessKeyMarkers()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(withoutAccessKeyMarkers(text), shown);
}

void TestLetter::path_data()
{
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<QString>("path");
    QTest::newRow("lower case") << QChar(u'a') << QStringLiteral("Slike/a.jpg");
    QTest::newRow("upper case") << QChar(u'A') << QStringLiteral("Slike/A.jpg");
    QTest::newRow("č") << QChar(u'č') << QStringLiteral("Slike/č.jpg");
    QTest::newRow("digit") << QChar(u'7') << QStringLiteral("Slike/7.jpg");
    QTest::newRow("ampersand") << QChar(u'&') << QStringLiteral("Slike/&.jpg");
    // The typed dot joins the one of .jpg: "..jpg" is an ordinary file name, not the parent folder
    // "..".
    QTest::newRow("dot stays in the folder") << QChar(u'.') << QStringLiteral("Slike/..jpg");
    QTest::newRow("backslash is a name") << QChar(u'\\') << QStringLiteral("Slike/\\.jpg");
    QTest::newRow("escape") << QChar(u'\x1b') << QStringLiteral("Slike/\x1b.jpg");
    // A null QString in this column stands for no path at all.
    QTest::newRow("slash would leave the name") << QChar(u'/') << QString();
    // As a C string, "Slike/\0.jpg" would end after the slash and name the folder itself.
    QTest::newRow("NUL would cut the name") << QChar(u'\0') << QString();
}

void TestLetter::path()
{
    QFETCH(QChar, typed);
    QFETCH(QString, path);
    // isNull rather than isEmpty: only a default-constructed QString expects nullopt, while an
    // empty literal would expect a path.
    QCOMPARE(picturePath(typed), path.isNull() ? std::nullopt : std::optional<QString>(path));
}

QTEST_GUILESS_MAIN(TestLetter)
#include "tst_letter.moc"
