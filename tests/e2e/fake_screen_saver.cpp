// SPDX-License-Identifier: GPL-3.0-or-later
// A desktop's screen saver service on the session bus, for the tests: it prints every Inhibit and
// UnInhibit it is asked for ("Inhibit 1 bigletters REASON", "UnInhibit 1"), and "ready" first.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>

#include <cstdio>

class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public slots:
    uint Inhibit(const QString &application, const QString &reason)
    {
        ++cookies;
        say(QStringLiteral("Inhibit %1 %2 %3").arg(cookies).arg(application, reason));
        return cookies;
    }
    void UnInhibit(uint cookie) { say(QStringLiteral("UnInhibit %1").arg(cookie)); }

private:
    static void say(const QString &line)
    {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    }

    uint cookies = 0;
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    FakeScreenSaver saver;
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
