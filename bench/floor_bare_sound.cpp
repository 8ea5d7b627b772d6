// SPDX-License-Identifier: GPL-3.0-or-later
// The sound benchmark's floor: a full-screen Qt window of the program's background that, on a
// key, repaints the few pixels the driver polls in the key's colour and writes the key's sound
// from Zvoki, decoded at the start as the program decodes it, to a bare libpulse stream with the
// program's buffer, on a thread of its own. The driver times it from the key to the first sample
// at the server, as it times the program: whatever a key's sound costs the program beyond this
// is the program's own.
//   usage: floor_bare_sound   (in the folder that holds Zvoki)
#include "fixture_colours.h"
#include "platform/file_access.h"
#include "sound/pulse_sink.h"
#include "sound/sound_decoding.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

QColor toQColor(const Rgb &rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// A bare stream, written whole by its own thread whenever a key hands it a sound.
class BareOutput
{
public:
    BareOutput()
    {
        const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, PulseSink::sampleRate, 1};
        const pa_buffer_attr buffer{std::uint32_t(-1),
                                    std::uint32_t(PulseSink::bufferMilliseconds *
                                                  PulseSink::sampleRate / 1000 * sizeof(float)),
                                    std::uint32_t(-1), std::uint32_t(-1), std::uint32_t(-1)};
        int error = 0;
        stream = pa_simple_new(nullptr, "floor_bare_sound", PA_STREAM_PLAYBACK, nullptr, "bare",
                               &format, nullptr, &buffer, &error);
        if (!stream)
            throw std::runtime_error("no bare stream: " + std::string(pa_strerror(error)));
        writer = std::jthread([this](std::stop_token stop) { writeAll(stop); });
    }
    ~BareOutput()
    {
        writer.request_stop();
        wake.notify_all();
        writer.join();
        pa_simple_free(stream);
    }
    BareOutput(const BareOutput &) = delete;
    BareOutput &operator=(const BareOutput &) = delete;

    void play(std::shared_ptr<const Pcm> sound)
    {
        {
            const std::lock_guard handing(lock);
            handed = std::move(sound);
        }
        wake.notify_one();
    }

private:
    void writeAll(const std::stop_token &stop)
    {
        for (;;) {
            std::shared_ptr<const Pcm> sound;
            {
                std::unique_lock waiting(lock);
                wake.wait(waiting, [&] { return stop.stop_requested() || handed; });
                if (stop.stop_requested())
                    return;
                sound = std::exchange(handed, nullptr);
            }
            int error = 0;
            if (pa_simple_write(stream, sound->samples.data(),
                                sound->samples.size() * sizeof(float), &error) < 0)
                std::fprintf(stderr, "floor_bare_sound: %s\n", pa_strerror(error));
        }
    }

    pa_simple *stream = nullptr;
    std::mutex lock;
    std::condition_variable wake;
    std::shared_ptr<const Pcm> handed;
    std::jthread writer;
};

class BareSoundFloor : public QWidget
{
public:
    BareSoundFloor() : QWidget(nullptr, Qt::FramelessWindowHint)
    {
        setWindowTitle(QStringLiteral("bench floor bare sound"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            const QString file = QStringLiteral("Zvoki/%1.ogg").arg(QLatin1Char(letter));
            if (!QFile::exists(file))
                continue;
            const CachedSound decoded = decodeSafely(openRegularFile(file));
            if (decoded.pcm)
                sounds[letter] = decoded.pcm;
        }
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const QString text = event->text();
        if (text.isEmpty() || text.front() < QLatin1Char('a') || text.front() > QLatin1Char('z'))
            return;
        const char letter = text.front().toLatin1();
        shown = toQColor(letterColour(letter));
        update(probe);
        if (const auto sound = sounds.find(letter); sound != sounds.end())
            output.play(sound->second);
    }

    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), toQColor(backgroundColour));
        if (shown.isValid())
            painter.fillRect(probe, shown);
    }

private:
    const QRect probe{probeX - 2, probeY - 2, 4, 4};
    QColor shown;
    std::map<char, std::shared_ptr<const Pcm>> sounds;
    BareOutput output;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    BareSoundFloor window;
    window.setGeometry(window.screen()->geometry());
    window.showFullScreen();
    window.activateWindow();
    return app.exec();
}
