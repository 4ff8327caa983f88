// A 3-minute song takes a few hundred milliseconds to convert in one pass, a hitch when a remix
// starts. The converter's output at a frame depends only on the input within its filter's reach,
// and it lines up with its input every `period` frames (the rates' ratio in lowest terms), so a
// segment started at a whole period, with enough input on either side, gives the same frames.

#include "platform/audio/resample.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <system_error>
#include <thread>

#include "platform/log/log.h"

namespace lumo::audio::detail {

namespace {

constexpr int kMaxSegments = 8;
// Below this a segment's own filter setup is a fair share of its work.
constexpr double kMinSegmentSeconds = 4;
// Input each segment reads past its ends: well beyond the reach of the high-quality filter.
constexpr int64_t kMarginFrames = 16384;
// Rates with no small common measure (a period of a second or so) the converter tracks with a
// phase that drifts by a hair over a song; a segment would restart it, so they take one pass.
constexpr int64_t kMaxPeriodFrames = 4096;

int64_t OutFrames(int64_t frames, int fromRate, int toRate) {
    return std::llround(static_cast<double>(frames) * toRate / static_cast<double>(fromRate));
}

// Converts input frames [0, frames) of `in` into the first `outFrames` frames of `out`; false
// (and the error logged) on failure. Frames it cannot fill are zeros.
bool Convert(const float* in, int channels, int64_t frames, int fromRate, int toRate, float* out,
             int64_t outFrames) {
    if (frames == 0 || outFrames == 0) {
        std::fill(out, out + outFrames * channels, 0.0f);
        return true;
    }
    soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    size_t done = 0;
    soxr_error_t error = soxr_oneshot(
        fromRate, toRate, static_cast<unsigned>(channels), in, static_cast<size_t>(frames), nullptr,
        out, static_cast<size_t>(outFrames), &done, &io, &quality, nullptr);
    if (error) {
        log::Error("Audio resampling failed: {0}", error);
        std::fill(out, out + outFrames * channels, 0.0f);
        return false;
    }
    std::fill(out + static_cast<int64_t>(done) * channels, out + outFrames * channels, 0.0f);
    return true;
}

}  // namespace

std::vector<float> ResampleOnePass(const std::vector<float>& in, int channels, int64_t frames,
                                   int fromRate, int toRate) {
    const int64_t outFrames = OutFrames(frames, fromRate, toRate);
    std::vector<float> out(static_cast<size_t>(outFrames) * channels);
    Convert(in.data(), channels, frames, fromRate, toRate, out.data(), outFrames);
    return out;
}

std::vector<float> Resample(const std::vector<float>& in, int channels, int64_t frames,
                            int fromRate, int toRate) {
    const int64_t outFrames = OutFrames(frames, fromRate, toRate);
    const int g = std::gcd(fromRate, toRate);
    const int64_t inPeriod = fromRate / g;
    const int64_t outPeriod = toRate / g;
    const int64_t periods = (outFrames + outPeriod - 1) / outPeriod;
    const auto minPeriods = static_cast<int64_t>(
        std::ceil(kMinSegmentSeconds * toRate / static_cast<double>(outPeriod)));
    const auto cores = static_cast<int64_t>(std::max(1u, std::thread::hardware_concurrency()));
    const int64_t segments = std::min({int64_t{kMaxSegments}, cores, periods / minPeriods});
    if (segments < 2 || inPeriod > kMaxPeriodFrames)
        return ResampleOnePass(in, channels, frames, fromRate, toRate);

    std::vector<float> out(static_cast<size_t>(outFrames) * channels);
    const int64_t marginPeriods = (kMarginFrames + inPeriod - 1) / inPeriod;
    // Segment s writes output periods [s, s + 1) x periods / segments into `out` directly.
    auto run = [&](int64_t s, std::vector<float>& scratch) {
        const int64_t first = s * periods / segments;
        const int64_t last = (s + 1) * periods / segments;
        const int64_t from = std::max<int64_t>(0, first - marginPeriods);
        const int64_t inBegin = from * inPeriod;
        const int64_t inEnd = std::min(frames, (last + marginPeriods) * inPeriod);
        const int64_t outBegin = first * outPeriod;
        const int64_t outEnd = std::min(outFrames, last * outPeriod);
        const int64_t skip = (first - from) * outPeriod;
        scratch.resize(static_cast<size_t>(skip + outEnd - outBegin) * channels);
        const bool ok = Convert(in.data() + inBegin * channels, channels, inEnd - inBegin, fromRate,
                                toRate, scratch.data(), skip + outEnd - outBegin);
        std::copy(scratch.begin() + skip * channels, scratch.end(),
                  out.begin() + outBegin * channels);
        return ok;
    };
    std::vector<std::vector<float>> scratch(static_cast<size_t>(segments));
    std::vector<char> ok(static_cast<size_t>(segments), 1);
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(segments) - 1);
    int64_t here = segments - 1;  // the ones no thread could be started for run on this one
    for (int64_t s = 0; s + 1 < segments; ++s) {
        try {
            threads.emplace_back([&, s] { ok[s] = run(s, scratch[s]); });
        } catch (const std::system_error&) {
            here = s;
            break;
        }
    }
    for (int64_t s = here; s < segments; ++s)
        ok[s] = run(s, scratch[s]);
    for (std::thread& t : threads)
        t.join();
    if (std::find(ok.begin(), ok.end(), 0) != ok.end()) std::fill(out.begin(), out.end(), 0.0f);
    return out;
}

}  // namespace lumo::audio::detail
