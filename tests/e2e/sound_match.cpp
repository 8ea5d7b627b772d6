// SPDX-License-Identifier: GPL-3.0-or-later
// What a recording of the sound server holds, for the sound tests: where a reference sound (or a
// stretch of it) plays in it, and how loud a stretch of it is. Both files are raw 16-bit mono
// samples at 48 kHz, as parec records and ffmpeg writes them.
//
//   sound_match find RECORDING REFERENCE [FROM_S [LENGTH_S]]
//       prints "OFFSET_S CORRELATION": where the stretch of REFERENCE (the whole by default)
//       best matches RECORDING, and the normalised cross-correlation there (1: the same wave)
//   sound_match follow RECORDING REFERENCE
//       prints "OFFSET_S FOUND GAPS_MS": where REFERENCE starts in RECORDING, which share of its
//       audible stretches of 50 ms follow there in order, each the same wave as in REFERENCE,
//       and how much later its end comes than it would without gaps (a busy machine's dropouts)
//   sound_match level RECORDING FROM_S TO_S
//       prints the peak of that stretch of RECORDING in dBFS (-200 for digital silence)
//   sound_match cut RECORDING FROM_S REFERENCE
//       prints "CUT_STEP OWN_STEP CORRELATION" of the first cut after FROM_S, the one by
//       REFERENCE: the largest step from one sample to the next in the last 30 ms before
//       REFERENCE starts, where the sound before it is cut, and the largest in the 200 ms before,
//       the cut sound's own; and how well the start of REFERENCE matched there
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <fftw3.h>

namespace {

constexpr int rate = 48'000;
// the coarse search runs at an eighth of the rate; the fine one at the full rate around it
constexpr std::size_t coarse = 8;

std::vector<double> samplesOf(const char *path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    std::vector<double> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto low = static_cast<unsigned char>(bytes[2 * i]);
        const auto high = static_cast<unsigned char>(bytes[2 * i + 1]);
        samples[i] = static_cast<std::int16_t>(low | (high << 8)) / 32768.0;
    }
    return samples;
}

std::vector<double> averaged(const std::vector<double> &samples)
{
    std::vector<double> out(samples.size() / coarse);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double sum = 0;
        for (std::size_t j = 0; j < coarse; ++j)
            sum += samples[i * coarse + j];
        out[i] = sum / coarse;
    }
    return out;
}

double correlationAt(const std::vector<double> &recording, const std::vector<double> &reference,
                     std::size_t offset)
{
    double product = 0;
    double recorded = 0;
    double referenced = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const double r = recording[offset + i];
        product += r * reference[i];
        recorded += r * r;
        referenced += reference[i] * reference[i];
    }
    return recorded > 0 && referenced > 0 ? product / std::sqrt(recorded * referenced) : 0;
}

struct Match
{
    std::size_t offset = 0;
    double correlation = 0;
};

Match bestMatch(const std::vector<double> &recording, const std::vector<double> &reference,
                std::size_t from, std::size_t to)
{
    Match best;
    for (std::size_t offset = from; offset <= to && offset + reference.size() <= recording.size();
         ++offset) {
        const double correlation = correlationAt(recording, reference, offset);
        if (correlation > best.correlation)
            best = {offset, correlation};
    }
    return best;
}

// fftw's buffers, freed by fftw
struct FftwFree
{
    void operator()(void *buffer) const { fftw_free(buffer); }
};
template <typename T> using FftwBuffer = std::unique_ptr<T[], FftwFree>;
struct PlanRelease
{
    void operator()(fftw_plan plan) const { fftw_destroy_plan(plan); }
};
using Plan = std::unique_ptr<std::remove_pointer_t<fftw_plan>, PlanRelease>;

// the spectrum of samples, zero-padded to size
FftwBuffer<fftw_complex> spectrum(const std::vector<double> &samples, std::size_t size)
{
    FftwBuffer<double> wave(fftw_alloc_real(size));
    FftwBuffer<fftw_complex> out(fftw_alloc_complex(size / 2 + 1));
    const Plan plan(fftw_plan_dft_r2c_1d(int(size), wave.get(), out.get(), FFTW_ESTIMATE));
    std::fill(wave.get(), wave.get() + size, 0.0);
    std::copy(samples.begin(), samples.end(), wave.get());
    fftw_execute(plan.get());
    return out;
}

// the best match over the whole recording at once: the cross-correlation at every offset through
// the FFT, each normalised by the energy of the recording under the reference, from running sums
Match bestMatchAnywhere(const std::vector<double> &recording, const std::vector<double> &reference)
{
    std::size_t size = 1;
    while (size < recording.size() + reference.size())
        size *= 2;
    const FftwBuffer<fftw_complex> recorded = spectrum(recording, size);
    const FftwBuffer<fftw_complex> referenced = spectrum(reference, size);
    for (std::size_t i = 0; i < size / 2 + 1; ++i) {
        // the recording times the reference's conjugate: the reference slid along the recording
        const double re = recorded[i][0] * referenced[i][0] + recorded[i][1] * referenced[i][1];
        const double im = recorded[i][1] * referenced[i][0] - recorded[i][0] * referenced[i][1];
        recorded[i][0] = re;
        recorded[i][1] = im;
    }
    FftwBuffer<double> products(fftw_alloc_real(size));
    const Plan back(fftw_plan_dft_c2r_1d(int(size), recorded.get(), products.get(), FFTW_ESTIMATE));
    fftw_execute(back.get());
    double referenceEnergy = 0;
    for (const double r : reference)
        referenceEnergy += r * r;
    std::vector<double> energyBefore(recording.size() + 1, 0.0);
    for (std::size_t i = 0; i < recording.size(); ++i)
        energyBefore[i + 1] = energyBefore[i] + recording[i] * recording[i];
    Match best;
    for (std::size_t offset = 0; offset + reference.size() <= recording.size(); ++offset) {
        const double energy = energyBefore[offset + reference.size()] - energyBefore[offset];
        // below this the window is digital silence, give or take the sums' rounding
        if (energy <= 1e-9 || referenceEnergy <= 0)
            continue;
        const double correlation =
            products[offset] / double(size) / std::sqrt(energy * referenceEnergy);
        if (correlation > best.correlation)
            best = {offset, correlation};
    }
    return best;
}

int find(const char *recordingPath, const char *referencePath, double fromSeconds,
         double lengthSeconds)
{
    const std::vector<double> recording = samplesOf(recordingPath);
    std::vector<double> reference = samplesOf(referencePath);
    const std::size_t from = std::min(reference.size(), std::size_t(fromSeconds * rate));
    const std::size_t length =
        lengthSeconds > 0 ? std::size_t(lengthSeconds * rate) : reference.size() - from;
    reference = std::vector<double>(reference.begin() + std::ptrdiff_t(from),
                                    reference.begin() +
                                        std::ptrdiff_t(std::min(reference.size(), from + length)));
    if (reference.empty() || recording.size() < reference.size()) {
        std::printf("0 0\n");
        return 0;
    }
    const Match rough = bestMatchAnywhere(averaged(recording), averaged(reference));
    const std::size_t around = rough.offset * coarse;
    const Match fine =
        bestMatch(recording, reference, around > coarse ? around - coarse : 0, around + coarse);
    std::printf("%.4f %.4f\n", double(fine.offset) / rate, fine.correlation);
    return 0;
}

double rms(const std::vector<double> &samples, std::size_t from, std::size_t count)
{
    double sum = 0;
    for (std::size_t i = from; i < from + count; ++i)
        sum += samples[i] * samples[i];
    return std::sqrt(sum / double(count));
}

int follow(const char *recordingPath, const char *referencePath)
{
    const std::vector<double> recording = samplesOf(recordingPath);
    const std::vector<double> reference = samplesOf(referencePath);
    // short enough that a dropout spoils one of many, long enough to be told from the others
    constexpr std::size_t stretch = rate / 20;
    // a stretch quieter than this is a pause between words: no wave to compare
    constexpr double audible = 0.01;
    // how far from where it is due a stretch may come after dropouts
    constexpr std::size_t slack = rate * 30 / 1000;
    std::vector<std::size_t> heard;
    for (std::size_t from = 0; from + stretch <= reference.size(); from += stretch) {
        if (rms(reference, from, stretch) >= audible)
            heard.push_back(from);
    }
    if (heard.empty() || recording.size() < reference.size()) {
        std::printf("0 0 0\n");
        return 0;
    }
    const auto piece = [&](std::size_t from) {
        return std::vector<double>(reference.begin() + std::ptrdiff_t(from),
                                   reference.begin() + std::ptrdiff_t(from + stretch));
    };
    // the whole places the reference in the recording: a stretch alone may sound like one of
    // another word (espeak's "e" of "be" and of "ge")
    const Match rough = bestMatchAnywhere(averaged(recording), averaged(reference));
    const std::ptrdiff_t start = std::ptrdiff_t(rough.offset * coarse);
    int found = 0;
    std::ptrdiff_t shift = 0;
    std::ptrdiff_t firstShift = 0;
    for (const std::size_t from : heard) {
        const std::ptrdiff_t due = start + std::ptrdiff_t(from) + shift;
        if (due < 0)
            continue;
        const Match fine =
            bestMatch(recording, piece(from), std::size_t(std::max<std::ptrdiff_t>(0, due - slack)),
                      std::size_t(due) + slack);
        if (fine.correlation < 0.9)
            continue;
        shift = std::ptrdiff_t(fine.offset) - start - std::ptrdiff_t(from);
        if (found++ == 0)
            firstShift = shift;
    }
    std::printf("%.4f %.3f %.1f\n", double(start + firstShift) / rate, double(found) / heard.size(),
                double(shift - firstShift) * 1000.0 / rate);
    return 0;
}

int level(const char *recordingPath, double fromSeconds, double toSeconds)
{
    const std::vector<double> recording = samplesOf(recordingPath);
    const std::size_t from = std::min(recording.size(), std::size_t(fromSeconds * rate));
    const std::size_t to = std::min(recording.size(), std::size_t(toSeconds * rate));
    double peak = 0;
    for (std::size_t i = from; i < to; ++i)
        peak = std::max(peak, std::abs(recording[i]));
    std::printf("%.1f\n", peak > 0 ? 20 * std::log10(peak) : -200.0);
    return 0;
}

double largestStep(const std::vector<double> &samples, std::size_t from, std::size_t to)
{
    double largest = 0;
    for (std::size_t i = from; i + 1 < std::min(to, samples.size()); ++i)
        largest = std::max(largest, std::abs(samples[i + 1] - samples[i]));
    return largest;
}

int cut(const char *recordingPath, double fromSeconds, const char *referencePath)
{
    const std::vector<double> whole = samplesOf(recordingPath);
    const std::vector<double> reference = samplesOf(referencePath);
    const std::size_t from = std::min(whole.size(), std::size_t(fromSeconds * rate));
    const std::vector<double> recording(whole.begin() + std::ptrdiff_t(from), whole.end());
    // where REFERENCE turns audible, and its first fifth of a second from there
    constexpr std::size_t stretch = rate / 200;
    std::size_t audibleFrom = 0;
    while (audibleFrom + stretch < reference.size() && rms(reference, audibleFrom, stretch) < 0.01)
        audibleFrom += stretch;
    const std::vector<double> onset(
        reference.begin() + std::ptrdiff_t(audibleFrom),
        reference.begin() + std::ptrdiff_t(std::min(reference.size(), audibleFrom + rate / 5)));
    if (onset.empty() || recording.size() < onset.size()) {
        std::printf("0 0 0\n");
        return 0;
    }
    const Match found = bestMatchAnywhere(recording, onset);
    // the new sound starts at most its own leading quiet before its onset (less where the
    // program trimmed it): the cut and the fade lie in the 30 ms before that
    const std::size_t starts = found.offset > audibleFrom ? found.offset - audibleFrom : 0;
    const std::size_t cutFrom = starts > rate * 30 / 1000 ? starts - rate * 30 / 1000 : 0;
    const std::size_t cutTo = found.offset + 1;
    const std::size_t ownFrom = cutFrom > rate / 5 ? cutFrom - rate / 5 : 0;
    std::printf("%.4f %.4f %.4f\n", largestStep(recording, cutFrom, cutTo + 1),
                largestStep(recording, ownFrom, cutFrom), found.correlation);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "find" && argc >= 4)
        return find(argv[2], argv[3], argc > 4 ? std::atof(argv[4]) : 0,
                    argc > 5 ? std::atof(argv[5]) : 0);
    if (command == "follow" && argc == 4)
        return follow(argv[2], argv[3]);
    if (command == "level" && argc == 5)
        return level(argv[2], std::atof(argv[3]), std::atof(argv[4]));
    if (command == "cut" && argc == 5)
        return cut(argv[2], std::atof(argv[3]), argv[4]);
    std::fprintf(stderr, "usage: sound_match find RECORDING REFERENCE [FROM_S [LENGTH_S]]\n"
                         "       sound_match follow RECORDING REFERENCE\n"
                         "       sound_match level RECORDING FROM_S TO_S\n"
                         "       sound_match cut RECORDING FROM_S REFERENCE\n");
    return 2;
}
