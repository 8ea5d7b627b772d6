// SPDX-License-Identifier: GPL-3.0-or-later
// The letter label draws from tiles exactly what a plain QLabel of its settings draws.
#include "main_window/form1.h"
#include "main_window/letter_label.h"
#include "platform/code_page.h"

#include <QEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

// the region of each paint of a widget
class PaintWatcher : public QObject
{
public:
    explicit PaintWatcher(QWidget *widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

class TestLetterLabel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void drawsAsAPlainLabel();
    void screenHoldsOnlyTheNewCaption();

private:
    // a plain QLabel with the settings of the window's letter label, beside it
    QLabel *plainTwin() const;
    static QImage comparable(const QPixmap &pixmap)
    {
        return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    }
    static QStringList everyCaption();

    std::unique_ptr<Form1> form;
    LetterLabel *crka = nullptr;
};

void TestLetterLabel::init()
{
    form = std::make_unique<Form1>();
    form->open();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    crka = form->findChild<LetterLabel *>(QStringLiteral("Crka"));
    QVERIFY(crka);
}

void TestLetterLabel::cleanup()
{
    form.reset();
}

QLabel *TestLetterLabel::plainTwin() const
{
    auto *twin = new QLabel(form.get());
    twin->setGeometry(crka->geometry());
    twin->setFont(crka->font());
    twin->setTextFormat(crka->textFormat());
    twin->setAlignment(crka->alignment());
    twin->setAutoFillBackground(crka->autoFillBackground());
    twin->lower();
    return twin;
}

QStringList TestLetterLabel::everyCaption()
{
    const CodePage codePage = CodePage::centralEuropean();
    QStringList captions{QString()};
    for (int code = 0; code < 256; ++code) {
        // the captions the window shows: the ampersand is never one, its markers are removed
        if (const auto character = codePage.character(static_cast<unsigned char>(code));
            character && *character != u'&')
            captions.append(QString(*character));
    }
    return captions;
}

void TestLetterLabel::drawsAsAPlainLabel()
{
    QLabel *twin = plainTwin();
    QCOMPARE(twin->palette().color(twin->backgroundRole()),
             crka->palette().color(crka->backgroundRole()));
    for (const QString &caption : everyCaption()) {
        crka->showCaption(caption);
        twin->setText(caption);
        QCOMPARE(crka->text(), caption);
        QVERIFY2(comparable(crka->grab()) == comparable(twin->grab()),
                 qPrintable(QStringLiteral("U+%1").arg(caption.isEmpty() ? 0 : caption[0].unicode(),
                                                       4, 16, QLatin1Char('0'))));
    }
}

void TestLetterLabel::screenHoldsOnlyTheNewCaption()
{
    // the window's own pixels, which only the ink of the old and of the new caption repaints
    QLabel *twin = plainTwin();
    QScreen *screen = form->screen();
    const QRect area = crka->geometry();
    PaintWatcher paints(crka);
    for (const QString &caption : everyCaption()) {
        twin->setText(caption);
        const QImage expected = comparable(twin->grab());
        QCoreApplication::processEvents();
        paints.painted = QRegion();
        crka->showCaption(caption);
        QTRY_VERIFY2(comparable(screen->grabWindow(form->winId(), area.x(), area.y(), area.width(),
                                                   area.height())) == expected,
                     qPrintable(QStringLiteral("U+%1").arg(
                         caption.isEmpty() ? 0 : caption[0].unicode(), 4, 16, QLatin1Char('0'))));
        // only the ink of the two captions, never the whole label
        QVERIFY(paints.painted.boundingRect() != crka->rect());
    }
}

QTEST_MAIN(TestLetterLabel)
#include "tst_letter_label.moc"
