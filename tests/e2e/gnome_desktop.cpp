// SPDX-License-Identifier: GPL-3.0-or-later
// Drives a GNOME Shell session for the tests, as a person at it would: keys and the pointer go in
// through mutter's remote desktop, screenshots come from the shell. It reads one command a line
// on standard input and answers each with one line, "ok" or "error: WHY":
//   key KEYSYM...       presses the keys in order, then lets go of them in reverse: a chord
//   move X Y            moves the pointer to X,Y of the screen
//   click X Y COUNT     moves the pointer to X,Y of the screen, then clicks the left button
//   shot FILE [cursor]  saves the whole screen to FILE, a PNG, with the pointer if told
// Mutter ends a remote desktop session when the connection that made it closes, and the shell
// takes screenshots only for a caller that owns one of the names its own tools use; so one
// process keeps both for the whole test, which a gdbus call per step cannot.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>
#include <variant>

namespace {

const QString remoteDesktop = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
// evdev's code of the left button
constexpr uint leftButton = 0x110;
// how long a call waits for its answer: a hung shell fails the step, not the whole test's time
constexpr int callTimeout = 5000;
// further than any screen: a move by it ends at the top left corner, where relative moves start
constexpr double toCorner = -3000;

QString errorOf(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage() : QString();
}

class Desktop
{
public:
    // a started session, or why there is none
    static std::variant<Desktop, QString> connect();

    QString key(const QStringList &keysyms) const;
    QString move(double x, double y) const;
    QString click(double x, double y, int count) const;
    QString shot(const QString &file, bool withCursor) const;

private:
    explicit Desktop(const QString &path) : sessionPath(path) {}
    QString notify(const char *method, const QVariantList &arguments) const;

    QString sessionPath;
};

std::variant<Desktop, QString> Desktop::connect()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // one of the names the shell lets take screenshots
    if (!bus.registerService(QStringLiteral("org.gnome.Screenshot")))
        return QStringLiteral("cannot own org.gnome.Screenshot: ") + bus.lastError().message();
    QDBusInterface manager(remoteDesktop, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                           remoteDesktop, bus);
    manager.setTimeout(callTimeout);
    const QDBusReply<QDBusObjectPath> created = manager.call(QStringLiteral("CreateSession"));
    if (!created.isValid())
        return QStringLiteral("no remote desktop session: ") + created.error().message();
    Desktop desktop(created.value().path());
    const QString started = desktop.notify("Start", {});
    if (!started.isEmpty())
        return QStringLiteral("the remote desktop session did not start: ") + started;
    return desktop;
}

QString Desktop::notify(const char *method, const QVariantList &arguments) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(remoteDesktop, sessionPath,
                                                       remoteDesktop + QStringLiteral(".Session"),
                                                       QString::fromLatin1(method));
    call.setArguments(arguments);
    return errorOf(QDBusConnection::sessionBus().call(call, QDBus::Block, callTimeout));
}

QString Desktop::key(const QStringList &keysyms) const
{
    QList<uint> codes;
    for (const QString &name : keysyms) {
        bool ok = false;
        const uint code = name.toUInt(&ok, 0);
        if (!ok)
            return QStringLiteral("not a keysym number: ") + name;
        codes.append(code);
    }
    QString problem;
    for (const uint code : codes)
        if (problem.isEmpty())
            problem = notify("NotifyKeyboardKeysym", {code, true});
    // every key pressed is let go, even after a failure, so that none stays down
    for (auto code = codes.crbegin(); code != codes.crend(); ++code) {
        const QString released = notify("NotifyKeyboardKeysym", {*code, false});
        if (problem.isEmpty())
            problem = released;
    }
    return problem;
}

QString Desktop::move(double x, double y) const
{
    // absolute moves need a screen cast stream; relative ones from the corner need nothing
    const QString problem = notify("NotifyPointerMotionRelative", {toCorner, toCorner});
    return problem.isEmpty() ? notify("NotifyPointerMotionRelative", {x, y}) : problem;
}

QString Desktop::click(double x, double y, int count) const
{
    QString problem = move(x, y);
    for (int i = 0; i < count && problem.isEmpty(); ++i) {
        problem = notify("NotifyPointerButton", {static_cast<int>(leftButton), true});
        const QString released =
            notify("NotifyPointerButton", {static_cast<int>(leftButton), false});
        if (problem.isEmpty())
            problem = released;
    }
    return problem;
}

QString Desktop::shot(const QString &file, bool withCursor) const
{
    QDBusInterface shell(QStringLiteral("org.gnome.Shell.Screenshot"),
                         QStringLiteral("/org/gnome/Shell/Screenshot"),
                         QStringLiteral("org.gnome.Shell.Screenshot"));
    shell.setTimeout(callTimeout);
    const QDBusMessage reply = shell.call(QStringLiteral("Screenshot"), withCursor, false, file);
    if (!errorOf(reply).isEmpty())
        return errorOf(reply);
    if (reply.arguments().isEmpty() || !reply.arguments().constFirst().toBool())
        return QStringLiteral("the shell took no screenshot");
    return {};
}

QString run(const Desktop &desktop, const QStringList &words)
{
    const QString command = words.value(0);
    if (command == QLatin1String("key") && words.size() > 1)
        return desktop.key(words.mid(1));
    if (command == QLatin1String("move") && words.size() == 3) {
        bool xOk = false, yOk = false;
        const double x = words[1].toDouble(&xOk), y = words[2].toDouble(&yOk);
        if (xOk && yOk)
            return desktop.move(x, y);
    }
    if (command == QLatin1String("click") && words.size() == 4) {
        bool xOk = false, yOk = false, countOk = false;
        const double x = words[1].toDouble(&xOk), y = words[2].toDouble(&yOk);
        const int count = words[3].toInt(&countOk);
        if (xOk && yOk && countOk && count > 0)
            return desktop.click(x, y, count);
    }
    if (command == QLatin1String("shot") && words.size() == 2)
        return desktop.shot(words[1], false);
    if (command == QLatin1String("shot") && words.size() == 3 &&
        words[2] == QLatin1String("cursor"))
        return desktop.shot(words[1], true);
    return QStringLiteral("not a command: ") + words.join(QLatin1Char(' '));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const std::variant<Desktop, QString> connected = Desktop::connect();
    if (const QString *problem = std::get_if<QString>(&connected)) {
        std::fprintf(stderr, "gnome_desktop: %s\n", qPrintable(*problem));
        return 2;
    }
    const Desktop &desktop = std::get<Desktop>(connected);
    std::printf("ready\n");
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line);) {
        const QStringList words =
            QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString answer = run(desktop, words);
        std::printf("%s\n",
                    answer.isEmpty() ? "ok" : qPrintable(QStringLiteral("error: ") + answer));
        std::fflush(stdout);
    }
    return 0;
}
