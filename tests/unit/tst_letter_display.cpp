// SPDX-License-Identifier: GPL-3.0-or-later
// The whole key path without a window: typed text in; caption, chosen file and problem out.
#include "letter_display/letter_display.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestLetterDisplay : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keyPress_data();
    void keyPress();
    void charactersOutsideTheCodePageChangeNothing();
    void missingPlaceholderIsToldOnce();

private:
    // what the key shows: its caption at once and, when decoded, its picture
    struct Seen
    {
        QString caption;
        PictureShown picture;
    };
    static std::optional<Seen> press(LetterDisplay &display, const QString &typed);
    void picture(const QString &name, QColor colour) const;

    const QSize area{400, 600};
    QTemporaryDir folder;
    QString startDir;
};

void TestLetterDisplay::picture(const QString &name, QColor colour) const
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(folder.filePath(QStringLiteral("Slike/") + name), "JPEG"));
}

std::optional<TestLetterDisplay::Seen> TestLetterDisplay::press(LetterDisplay &display,
                                                                const QString &typed)
{
    std::optional<PictureShown> ready;
    const QMetaObject::Connection connection = QObject::connect(
        &display, &LetterDisplay::pictureReady, [&](const PictureShown &shown) { ready = shown; });
    const std::optional<KeyShown> shown = display.keyPress(typed);
    if (shown && !shown->picture)
        static_cast<void>(QTest::qWaitFor([&] { return ready.has_value(); }, 10000));
    QObject::disconnect(connection);
    if (!shown)
        return std::nullopt;
    return Seen{shown->caption, shown->picture ? *shown->picture : ready.value_or(PictureShown{})};
}

void TestLetterDisplay::init()
{
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Slike/f.jpg")));
    startDir = QDir::currentPath();
    QDir::setCurrent(folder.path());
    picture(QStringLiteral("empty.jpg"), Qt::blue);
    picture(QStringLiteral("a.jpg"), Qt::green);
    picture(QStringLiteral("č.jpg"), Qt::red);
    QFile damaged(QStringLiteral("Slike/d.jpg"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("\xff\xd8\xff not really");
    // a FIFO would hold a reader forever
    QCOMPARE(::mkfifo("Slike/p.jpg", 0600), 0);
}

void TestLetterDisplay::cleanup()
{
    QDir::setCurrent(startDir);
    folder.remove();
    folder = QTemporaryDir();
}

void TestLetterDisplay::keyPress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("file");
    QTest::addColumn<PictureProblem>("ownPicture");
    QTest::addColumn<QColor>("colour");
    const QString own = QStringLiteral("Slike/a.jpg");
    const QString placeholder = QStringLiteral("Slike/empty.jpg");
    QTest::newRow("own picture") << "a"
                                 << "A" << own << PictureProblem::None << QColor(Qt::green);
    QTest::newRow("own picture, č") << "č"
                                    << "Č"
                                    << "Slike/č.jpg" << PictureProblem::None << QColor(Qt::red);
    QTest::newRow("the name in the case typed")
        << "A"
        << "A" << placeholder << PictureProblem::Missing << QColor(Qt::blue);
    QTest::newRow("no picture: placeholder")
        << "x"
        << "X" << placeholder << PictureProblem::Missing << QColor(Qt::blue);
    QTest::newRow("Exist false for a folder: placeholder")
        << "f"
        << "F" << placeholder << PictureProblem::NotARegularFile << QColor(Qt::blue);
    QTest::newRow("Exist false for a FIFO, never waited on: placeholder")
        << "p"
        << "P" << placeholder << PictureProblem::NotARegularFile << QColor(Qt::blue);
    QTest::newRow("undecodable picture: placeholder")
        << "d"
        << "D" << placeholder << PictureProblem::Damaged << QColor(Qt::blue);
    QTest::newRow("rejected name: slash")
        << "/"
        << "/" << placeholder << PictureProblem::Missing << QColor(Qt::blue);
    QTest::newRow("rejected name: NUL") << QString(QChar(0)) << QString(QChar(0)) << placeholder
                                        << PictureProblem::Missing << QColor(Qt::blue);
    QTest::newRow("ampersand: blank caption")
        << "&"
        << "" << placeholder << PictureProblem::Missing << QColor(Qt::blue);
    QTest::newRow("several characters: the last")
        << "xa"
        << "A" << own << PictureProblem::None << QColor(Qt::green);
    QTest::newRow("a character outside the code page is passed over")
        << "añ"
        << "A" << own << PictureProblem::None << QColor(Qt::green);
}

void TestLetterDisplay::keyPress()
{
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    QFETCH(QString, file);
    QFETCH(PictureProblem, ownPicture);
    QFETCH(QColor, colour);
    LetterDisplay display(area);
    const std::optional<Seen> shown = press(display, typed);
    QVERIFY(shown);
    QCOMPARE(shown->caption, caption);
    QCOMPARE(shown->picture.pictureFile, file);
    QCOMPARE(shown->picture.ownPicture, ownPicture);
    QVERIFY(!shown->picture.tellOnce);
    QVERIFY(!shown->picture.picture.isNull());
    const QColor seen = shown->picture.picture.pixelColor(10, 10);
    QVERIFY2(qAbs(seen.red() - colour.red()) + qAbs(seen.green() - colour.green()) +
                     qAbs(seen.blue() - colour.blue()) <
                 48,
             qPrintable(seen.name()));
}

void TestLetterDisplay::charactersOutsideTheCodePageChangeNothing()
{
    LetterDisplay display(area);
    for (const QString &typed :
         {QStringLiteral("ñ"), QStringLiteral("😀"), QString(QChar(0xD800)), QString()})
        QVERIFY2(!display.keyPress(typed), qPrintable(typed));
}

void TestLetterDisplay::missingPlaceholderIsToldOnce()
{
    QVERIFY(QFile::remove(QStringLiteral("Slike/empty.jpg")));
    LetterDisplay display(area);
    std::optional<Seen> shown = press(display, QStringLiteral("a"));
    QVERIFY(shown && !shown->picture.picture.isNull() && !shown->picture.tellOnce);

    shown = press(display, QStringLiteral("x"));
    QVERIFY(shown);
    QCOMPARE(shown->caption, QStringLiteral("X"));
    QVERIFY(shown->picture.picture.isNull());
    QCOMPARE(shown->picture.pictureFile, QString());
    QVERIFY(shown->picture.tellOnce);
    QCOMPARE(shown->picture.tellOnce->file, QStringLiteral("Slike/empty.jpg"));
    QCOMPARE(shown->picture.tellOnce->problem, PictureProblem::Missing);
    QVERIFY(!shown->picture.tellOnce->detail.isEmpty());

    shown = press(display, QStringLiteral("y"));
    QVERIFY(shown && shown->picture.picture.isNull() && !shown->picture.tellOnce);
    shown = press(display, QStringLiteral("a"));
    QVERIFY(shown && !shown->picture.picture.isNull() && !shown->picture.tellOnce);
}

QTEST_GUILESS_MAIN(TestLetterDisplay)
#include "tst_letter_display.moc"
