// SPDX-License-Identifier: GPL-3.0-or-later
// A desktop's screen saver service on the session bus, for the tests: it prints every Inhibit and
// UnInhibit it is asked for ("Inhibit 1 bigletters REASON", "UnInhibit 1"), and "ready" first.
// With "silent" it prints the calls but never answers Inhibit, as a hung desktop service would.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>

#include <cstdio>

class FakeScreenSaver : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    explicit FakeScreenSaver(bool neverAnswering) : silent(neverAnswering) {}

public slots:
    uint Inhibit(const QString &application, const QString &reason)
    {
        ++cookies;
        say(QStringLiteral("Inhibit %1 %2 %3").arg(cookies).arg(application, reason));
        // a reply put off and never sent: the caller hears nothing until its own timeout
        if (silent)
            setDelayedReply(true);
        return cookies;
    }
    void UnInhibit(uint cookie) { say(QStringLiteral("UnInhibit %1").arg(cookie)); }

private:
    static void say(const QString &line)
    {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    }

    bool silent;
    uint cookies = 0;
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool silent = argc > 1 && qstrcmp(argv[1], "silent") == 0;
    FakeScreenSaver saver(silent);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"))) {
        std::fprintf(stderr, "fake_screen_saver: no session bus to serve on\n");
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "fake_screen_saver.moc"
