// SPDX-License-Identifier: GPL-3.0-or-later
// Which mode the program asks Xwayland for, from what RandR says of the outputs.
#include "desktop/xwayland_mode_choice.h"

#include <QTest>

namespace {

const QSize design(1024, 768);
const QSize fullHd(1920, 1080);

// The modes keep the order they are given in, which matters because a request names a mode by its
// position in that list.
OutputFacts output(const QString &name, bool primary, bool active, QSize current,
                   std::vector<QSize> modes)
{
    return OutputFacts{name, primary, active, current, std::move(modes)};
}

} // namespace

using Outputs = std::vector<OutputFacts>;
// the expected request as "OUTPUT:MODE", or "" for none
Q_DECLARE_METATYPE(Outputs)

class TestXwaylandModeChoice : public QObject
{
    Q_OBJECT

private slots:
    void request_data()
    {
        QTest::addColumn<Outputs>("outputs");
        QTest::addColumn<QString>("expected");
        // The wanted 1024 x 768 stands third, so it has index 2 in each row that uses this list.
        // An expected "1:2" therefore means the second output and its third mode, both counted
        // from zero.
        const std::vector<QSize> offered{fullHd, QSize(1280, 1024), design, QSize(800, 600)};
        QTest::newRow("Xwayland's primary output offers the mode")
            << Outputs{output("XWAYLAND0", true, true, fullHd, offered)} << "0:2";
        // The first output offers only 1920 x 1080, so choosing it by position instead of by its
        // primary flag would give "" and fail the row.
        QTest::newRow("the primary output is the second")
            << Outputs{output("XWAYLAND0", false, true, fullHd, {fullHd}),
                       output("XWAYLAND1", true, true, fullHd, offered)}
            << "1:2";
        QTest::newRow("no primary output: the first active one")
            << Outputs{output("XWAYLAND0", false, false, QSize(), {}),
                       output("XWAYLAND1", false, true, fullHd, offered)}
            << "1:2";
        // The mode is offered, but the output already has that size, so nothing is requested.
        QTest::newRow("already at the size")
            << Outputs{output("XWAYLAND0", true, true, design, offered)} << "";
        QTest::newRow("the mode is not offered")
            << Outputs{output("XWAYLAND0", true, true, fullHd, {fullHd, QSize(800, 600)})} << "";
        // Being primary and offering the mode is not enough: the output must also be active.
        QTest::newRow("no output active")
            << Outputs{output("XWAYLAND0", true, false, QSize(), offered)} << "";
        QTest::newRow("a plain X server's output, whose mode is the desktop's")
            << Outputs{output("HDMI-1", true, true, fullHd, offered)} << "";
        // XWAYLAND0 alone would give "0:2", as in the first row; one foreign name beside it
        // withdraws the request.
        QTest::newRow("one output not Xwayland's among them")
            << Outputs{output("XWAYLAND0", true, true, fullHd, offered),
                       output("VGA-1", false, true, fullHd, offered)}
            << "";
        QTest::newRow("no outputs") << Outputs{} << "";
    }

    void request()
    {
        QFETCH(const Outputs, outputs);
        QFETCH(const QString, expected);
        const auto chosen = xwaylandModeRequest(outputs, design);
        // No choice becomes a null string, which compares equal to the "" in the table.
        const QString seen =
            chosen ? QStringLiteral("%1:%2").arg(chosen->output).arg(chosen->mode) : QString();
        QCOMPARE(seen, expected);
    }
};

QTEST_APPLESS_MAIN(TestXwaylandModeChoice)
#include "tst_xwayland_mode_choice.moc"
