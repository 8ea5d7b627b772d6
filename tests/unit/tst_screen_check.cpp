// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/screen_check.h"

#include <QTest>

// Checks the arithmetic that turns a screen's native pixels and dpi into layout pixels by way of
// twips, and the test whether a screen has the one size the design accepts. Qt Test pairs each
// slot with the one of the same name plus _data, runs the test once per row, and hands the row
// over by column name and type, so a column and its QFETCH must change together.
class TestScreenCheck : public QObject
{
    Q_OBJECT

private slots:
    void measure_data();
    void measure();
    void twips_data();
    void twips();
    void design_data();
    void design();
};

void TestScreenCheck::measure_data()
{
    QTest::addColumn<int>("nativePixels");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("pixels");
    QTest::newRow("1024 at 96 dpi") << 1024 << 96.0 << 1024;
    QTest::newRow("768 at 96 dpi") << 768 << 96.0 << 768;
    // 1024 pixels at 120 dpi are 12288 twips; at 15 to the pixel that is 819.2, and the fraction
    // is dropped.
    QTest::newRow("1024 at 120 dpi") << 1024 << 120.0 << 819;
    QTest::newRow("768 at 120 dpi") << 768 << 120.0 << 614;
    QTest::newRow("1280 at 120 dpi") << 1280 << 120.0 << 1024;
    QTest::newRow("960 at 120 dpi") << 960 << 120.0 << 768;
    QTest::newRow("800 at 96 dpi") << 800 << 96.0 << 800;
}

void TestScreenCheck::measure()
{
    QFETCH(int, nativePixels);
    QFETCH(double, dpi);
    QFETCH(int, pixels);
    QCOMPARE(pixelsFromTwips(toTwips(nativePixels, dpi)), pixels);
}

void TestScreenCheck::twips_data()
{
    // A float column takes float values only, hence the f on each literal below.
    QTest::addColumn<float>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("exact") << 15360.0f << 1024;
    QTest::newRow("truncated after rounding") << 15374.0f << 1024;
    QTest::newRow("one twip short") << 15359.0f << 1023;
    // 15344.5 goes to 15344, which is 1022.9 pixels; rounded up to 15345 it would give 1023.
    QTest::newRow("half rounds down to even") << 15344.5f << 1022;
    QTest::newRow("half rounds up to even") << 15359.5f << 1024;
    QTest::newRow("below half") << 15359.4f << 1023;
    QTest::newRow("zero") << 0.0f << 0;
    // The limit applies to the pixel count: twips capped at 32767 would come out as 2184.
    QTest::newRow("beyond 16 bits saturates") << 1.0e9f << 32767;
}

void TestScreenCheck::twips()
{
    QFETCH(float, twips);
    QFETCH(int, pixels);
    QCOMPARE(pixelsFromTwips(twips), pixels);
}

void TestScreenCheck::design_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("runs");
    QTest::newRow("1024 x 768") << 1024 << 768 << true;
    QTest::newRow("1024 x 600") << 1024 << 600 << false;
    QTest::newRow("1280 x 768") << 1280 << 768 << false;
    // The right sides swapped: width and height are not interchangeable.
    QTest::newRow("768 x 1024") << 768 << 1024 << false;
    QTest::newRow("not measured") << 0 << 0 << false;
    // a pixel short or over in either direction
    QTest::newRow("1023 x 768") << 1023 << 768 << false;
    QTest::newRow("1025 x 768") << 1025 << 768 << false;
    QTest::newRow("1024 x 767") << 1024 << 767 << false;
    QTest::newRow("1024 x 769") << 1024 << 769 << false;
}

void TestScreenCheck::design()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, runs);
    // The casts narrow from int, so a row's sizes must stay within 32767 to arrive unchanged.
    QCOMPARE(isDesignScreen(static_cast<std::int16_t>(width), static_cast<std::int16_t>(height)),
             runs);
}

QTEST_GUILESS_MAIN(TestScreenCheck)
#include "tst_screen_check.moc"
