// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/code_page.h"

#include <QTest>

// Checks the Central European code page in both directions, from byte to character and back. Rows
// of known pairs fix what single bytes mean, a pass over all 256 bytes shows that no two share a
// character, and characters the page lacks must give no code. The tests share one constant code
// page and can run in any order.
class TestCodePage : public QObject
{
    Q_OBJECT

private slots:
    void characterOfCode_data();
    void characterOfCode();
    void everyCharacterHasItsOwnCode();
    void codeOfCharacterOutside_data();
    void codeOfCharacterOutside();

private:
    const CodePage codePage = CodePage::centralEuropean();
};

void TestCodePage::characterOfCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("character");
    QTest::newRow("a") << 0x61 << QStringLiteral("a");
    QTest::newRow("carriage return") << 13 << QStringLiteral("\r");
    QTest::newRow("č") << 0xE8 << QStringLiteral("č");
    QTest::newRow("Č") << 0xC8 << QStringLiteral("Č");
    QTest::newRow("š") << 0x9A << QStringLiteral("š");
    QTest::newRow("Ž") << 0x8E << QStringLiteral("Ž");
    QTest::newRow("ł") << 0xB3 << QStringLiteral("ł");
    QTest::newRow("ő") << 0xF5 << QStringLiteral("ő");
    QTest::newRow("euro") << 0x80 << QStringLiteral("€");
    QTest::newRow("ß") << 0xDF << QStringLiteral("ß");
    // An empty character marks a byte that must decode to nothing.
    QTest::newRow("undefined 0x81") << 0x81 << QString();
    QTest::newRow("undefined 0x98") << 0x98 << QString();
}

void TestCodePage::characterOfCode()
{
    QFETCH(int, code);
    QFETCH(QString, character);
    const auto decoded = codePage.character(static_cast<unsigned char>(code));
    QCOMPARE(decoded.has_value(), !character.isEmpty());
    if (decoded) {
        QCOMPARE(QString(*decoded), character);
        QCOMPARE(codePage.code(decoded->unicode()), std::optional<unsigned char>(code));
    }
}

void TestCodePage::everyCharacterHasItsOwnCode()
{
    int defined = 0;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int code = 0; code < 256; ++code) {
        if (const auto character = codePage.character(static_cast<unsigned char>(code))) {
            ++defined;
            QCOMPARE(codePage.code(character->unicode()), std::optional<unsigned char>(code));
        }
    }
    // windows-1250 leaves five bytes undefined
    QCOMPARE(defined, 251);
}

void TestCodePage::codeOfCharacterOutside_data()
{
    QTest::addColumn<uint>("character");
    QTest::newRow("ñ") << uint(U'ñ');
    // U+00FF would fit in a byte, so this row catches a code page that passes Latin-1 values
    // straight through.
    QTest::newRow("ÿ") << uint(U'ÿ');
    // Looks like the Latin M, 0x4D, but is U+039C and must not be taken for it.
    QTest::newRow("Greek capital Mu") << uint(U'Μ');
    QTest::newRow("emoji") << uint(U'😀');
}

void TestCodePage::codeOfCharacterOutside()
{
    QFETCH(uint, character);
    QCOMPARE(codePage.code(character), std::nullopt);
}

QTEST_GUILESS_MAIN(TestCodePage)
#include "tst_code_page.moc"
