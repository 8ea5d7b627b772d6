// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sound/pcm.h"

#include <QString>

#include <cstddef>
#include <span>

// When a recording of one spoken word is over: once a voice has been heard and it has then been
// quiet for a while, or at the longest length whatever was heard.
class SpeechEnd
{
public:
    struct Rule
    {
        double voiceDbfs = -40.0;    // a 10 ms window this loud is voice
        double quietSeconds = 0.8;   // this long without voice after it ends the word
        double longestSeconds = 4.0; // a recording ends here in any case
    };

    explicit SpeechEnd(int sampleRate, Rule rule);

    // Takes the next samples of one channel; true once the recording is over.
    bool feed(std::span<const float> samples);
    bool heardVoice() const { return voiceHeard; }

private:
    std::size_t windowFrames;
    double voiceMeanSquare;
    std::size_t quietFramesToEnd;
    std::size_t longestFrames;
    std::size_t frames = 0;
    std::size_t quietFrames = 0;
    double windowSum = 0.0;
    std::size_t windowFilled = 0;
    bool voiceHeard = false;
    bool over = false;
};

struct Recording
{
    Pcm pcm; // one channel
    bool heardVoice = false;
    QString problem; // set when nothing could be recorded: no microphone, or it failed
};

// Records from the default microphone (PulseAudio or PipeWire, through Qt Multimedia) until the
// rule says the word is over. Runs an event loop of its own while it records.
Recording recordVoice(const SpeechEnd::Rule &rule);

// Plays the sound on the default output and returns when it has played; the problem, if it
// could not.
QString playSound(const Pcm &pcm);
