// SPDX-License-Identifier: GPL-3.0-or-later
// A desktop's notification service on the session bus, for the tests: it prints "ready", then
// every notification it is given as one line, "Notify APP URGENCY SUMMARY|BODY", the body's line
// breaks written as "\n".
#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>

class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public slots:
    uint Notify(const QString &application, uint, const QString &, const QString &summary,
                const QString &body, const QStringList &, const QVariantMap &hints, int)
    {
        QString oneLine = body;
        oneLine.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        const QVariant urgencyHint = hints.value(QStringLiteral("urgency"));
        // a byte, which Qt would turn into a character
        const QString urgency =
            urgencyHint.isValid() ? QString::number(urgencyHint.toUInt()) : QString();
        std::printf("Notify %s %s %s|%s\n", qPrintable(application),
                    qPrintable(urgency.isEmpty() ? QStringLiteral("-") : urgency),
                    qPrintable(summary), qPrintable(oneLine));
        std::fflush(stdout);
        return ++sent;
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }

private:
    uint sent = 0;
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    FakeNotifications service;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "fake_notifications: no session bus to serve on\n");
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "fake_notifications.moc"
