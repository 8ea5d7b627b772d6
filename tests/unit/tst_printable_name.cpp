// SPDX-License-Identifier: GPL-3.0-or-later
// check prints every name so that no name can work on the terminal that shows the report.
#include "slike/printable_name.h"

#include <QTest>

// Feeds raw file names to printableName() and compares the text it returns with a shell-quoted
// form written out by hand. names_data() fills one row per name and names() runs once for each
// row. A plain name comes back as it is; one with something that must not be printed raw comes
// back in pieces, '...' for the text and $'...' for the escaped bytes.
class TestPrintableName : public QObject
{
    Q_OBJECT

private slots:
    void names_data();
    void names();
};

void TestPrintableName::names_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("printed");
    QTest::newRow("plain") << QByteArray("a.jpg") << "a.jpg";
    QTest::newRow("letters of the alphabet")
        << QByteArray("\xC4\x8D.jpg") << QStringLiteral("\u010D.jpg");
    QTest::newRow("a space and a quote stay as they are")
        << QByteArray("mama's a.jpg") << "mama's a.jpg";
    // Each ESC, octal 033, becomes its own $'...' piece; the rest of the sequence is harmless text
    // without it and stays readable.
    QTest::newRow("escape sequences that clear and colour the screen")
        << QByteArray("x\x1b[2J\x1b[32mVSE JE V REDU\x1b[0m.jpg")
        << "'x'$'\\033''[2J'$'\\033''[32mVSE JE V REDU'$'\\033''[0m.jpg'";
    QTest::newRow("a newline that would part the report's line")
        << QByteArray("a\nb.jpg") << "'a'$'\\n''b.jpg'";
    QTest::newRow("a carriage return that would write over the line")
        << QByteArray("ok\r.jpg") << "'ok'$'\\r''.jpg'";
    QTest::newRow("a tab") << QByteArray("a\tb") << "'a'$'\\t''b'";
    QTest::newRow("a quote beside an escape") << QByteArray("it's\x07") << "'it'\\''s'$'\\a'";
    QTest::newRow("bytes that are no UTF-8 (Latin-2 č)")
        << QByteArray("\xE8.jpg") << "$'\\350''.jpg'";
    QTest::newRow("an overlong slash") << QByteArray("\xC0\xAF") << "$'\\300\\257'";
    QTest::newRow("a sequence cut short") << QByteArray("a\xC4") << "'a'$'\\304'";
    // The literal is split because a hex escape takes in all hex digits that follow: \xAE and a
    // would be read as one number.
    QTest::newRow("a right-to-left override that turns the name round")
        << QByteArray("gpj.\xE2\x80\xAE"
                      "a")
        << "'gpj.'$'\\342\\200\\256''a'";
    QTest::newRow("DEL") << QByteArray("a\x7F") << "'a'$'\\177'";
    QTest::newRow("a C1 control") << QByteArray("a\xC2\x9B"
                                                "2J")
                                  << "'a'$'\\302\\233''2J'";
}

void TestPrintableName::names()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, printed);
    QCOMPARE(printableName(name), printed);
    // nothing below a space, and no DEL, is ever printed
    const QString result = printableName(name);
    // Looks at the result alone, so a row whose expected text itself held a raw control character
    // would fail here.
    QVERIFY(std::none_of(result.cbegin(), result.cend(),
                         [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }));
}

QTEST_GUILESS_MAIN(TestPrintableName)
#include "tst_printable_name.moc"
