// Loading a remix of a 3-minute song: the archive read, the document parsed and planned, and
// the song decoded, as a custom scene does before its interpreter starts. Goal: under 300 ms.
// The song is made here (a chord with a beat, 44.1 kHz stereo, Ogg Vorbis at quality 0.5), so the
// figure does not depend on files outside the build.
// The song decodes in segments on worker threads (as many as the machine has, up to 8); the cpu
// column is the loading thread's own share. RemixSongDecodeOnePass reads it on one thread.

#include "platform/audio/audio.h"
#include "platform/audio/decoder.h"
#include "remix/riq_archive.h"
#include "remix/riq_remix.h"
#include "remix/vezoze_dera_remix_plan.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sndfile.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;  // as most Ogg Vorbis songs are
constexpr double kSeconds = 180;
constexpr float kBpm = 120;

std::string Song(const fs::path& scratch) {
    const int64_t frames = static_cast<int64_t>(kSeconds * kRate);
    std::vector<float> samples(static_cast<size_t>(frames) * 2);
    for (int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double beat = std::fmod(t * kBpm / 60, 1.0);
        const double chord = 0.12 * (std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 277.2 * t) +
                                     std::sin(2 * M_PI * 329.6 * t));
        const double kick = 0.5 * std::exp(-beat * 18) * std::sin(2 * M_PI * 55 * beat);
        samples[2 * i] = static_cast<float>(chord + kick);
        samples[2 * i + 1] = static_cast<float>(chord * 0.8 + kick);
    }
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(scratch.c_str(), SFM_WRITE, &info);
    if (file == nullptr) return {};
    double quality = 0.5;
    sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    // In slices: the Vorbis writer does not take a whole song in one call.
    for (int64_t at = 0; at < frames; at += 4096)
        sf_writef_float(file, samples.data() + 2 * at, std::min<int64_t>(4096, frames - at));
    sf_close(file);
    std::ifstream in(scratch, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A nail on most beats of the song, a start interval every 32 beats, a camera change every 8.
std::string Document() {
    std::string entities;
    const int beats = static_cast<int>(kSeconds * kBpm / 60);
    for (int b = 8; b < beats - 8; ++b) {
        if (b % 32 == 0)
            entities += fmt::format(
                R"({{"beat": {0}, "length": 4, "dataModel": "vezozeDera/start interval"}},)", b);
        if (b % 8 == 0)
            entities +=
                fmt::format(R"({{"beat": {0}, "dataModel": "vezozeDera/camera hand"}},)", b);
        if (b % 8 < 4)
            entities += fmt::format(R"({{"beat": {0}, "dataModel": "vezozeDera/nail"}},)", b);
    }
    entities += R"({"beat": 0, "dataModel": "vfx/customIntro"})";
    return fmt::format(
        R"({{"bpm": {0}, "firstBeatOffset": 0, "musicVolume": 80, "entities": [{1}]}})", kBpm,
        entities);
}

fs::path MakeRemix() {
    const fs::path folder =
        fs::temp_directory_path() / fmt::format("lumo-bench-remix-{0}", ::getpid());
    fs::create_directories(folder);
    const std::string song = Song(folder / "song.ogg");
    const std::string document = Document();
    const fs::path riq = folder / "three-minutes.riq";
    int code = 0;
    zip_t* z = zip_open(riq.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    auto add = [z](const char* name, const std::string& bytes, bool deflate) {
        void* copy = std::malloc(bytes.size());
        std::memcpy(copy, bytes.data(), bytes.size());
        zip_source_t* source = zip_source_buffer(z, copy, bytes.size(), 1);
        const zip_int64_t index = zip_file_add(z, name, source, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(z, static_cast<zip_uint64_t>(index),
                                 deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    };
    add("remix.json", document, true);
    add("song.ogg", song, false);
    zip_close(z);
    std::printf("remix: %s, song %.1f s in %zu bytes, document %zu bytes\n", riq.c_str(), kSeconds,
                song.size(), document.size());
    return riq;
}

// Made once, removed at exit.
struct ScratchRemix {
    fs::path riq = MakeRemix();
    ~ScratchRemix() {
        std::error_code ec;
        fs::remove_all(riq.parent_path(), ec);
    }
};

const fs::path& Remix() {
    static const ScratchRemix remix;
    return remix.riq;
}

void RemixLoad(benchmark::State& state) {
    const fs::path& riq = Remix();
    size_t targets = 0;
    for (auto _ : state) {
        std::string error;
        auto archive = lumo::remix::ReadRemixArchive(riq, &error);
        if (!archive || !archive->document || !archive->song) {
            state.SkipWithError(("cannot read the remix: " + error).c_str());
            return;
        }
        auto remix = lumo::remix::ParseRemix(*archive->document, nullptr);
        auto plan =
            lumo::remix::PlanVezozeDeraRemix(lumo::remix::SortedEntities(remix->entities), &error);
        const auto* bytes = reinterpret_cast<const uint8_t*>(archive->song->data());
        auto clip = lumo::audio::LoadClipMemory(std::span(bytes, archive->song->size()), "song.ogg",
                                                &error);
        if (!clip || !plan) {
            state.SkipWithError(("cannot load the remix: " + error).c_str());
            return;
        }
        targets = plan->Targets().size();
        benchmark::DoNotOptimize(clip);
    }
    state.counters["targets"] = static_cast<double>(targets);
}
BENCHMARK(RemixLoad)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

// The parts: the archive with the document and its plan, and the song's decoding alone.
void RemixArchiveAndDocument(benchmark::State& state) {
    const fs::path& riq = Remix();
    for (auto _ : state) {
        std::string error;
        auto archive = lumo::remix::ReadRemixArchive(riq, &error);
        auto remix = lumo::remix::ParseRemix(*archive->document, nullptr);
        auto plan =
            lumo::remix::PlanVezozeDeraRemix(lumo::remix::SortedEntities(remix->entities), &error);
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(RemixArchiveAndDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

void RemixSongDecode(benchmark::State& state) {
    std::string error;
    const auto archive = lumo::remix::ReadRemixArchive(Remix(), &error);
    const auto* bytes = reinterpret_cast<const uint8_t*>(archive->song->data());
    for (auto _ : state) {
        auto clip = lumo::audio::LoadClipMemory(std::span(bytes, archive->song->size()), "song.ogg",
                                                &error);
        benchmark::DoNotOptimize(clip);
    }
}
BENCHMARK(RemixSongDecode)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

// The same song read in one pass on one thread, as it was before the segments: the figure to
// compare the one above with on the same machine at the same moment.
void RemixSongDecodeOnePass(benchmark::State& state) {
    std::string error;
    const auto archive = lumo::remix::ReadRemixArchive(Remix(), &error);
    const auto* bytes = reinterpret_cast<const uint8_t*>(archive->song->data());
    const lumo::audio::detail::SoundSource source{
        {}, std::span(bytes, archive->song->size()), true};
    for (auto _ : state) {
        lumo::audio::detail::Decoder decoder(source);
        const auto channels = static_cast<size_t>(decoder.Info().channels);
        std::vector<float> samples;
        samples.reserve(static_cast<size_t>(decoder.Info().frames) * channels);
        std::vector<float> chunk(16384 * channels);
        for (sf_count_t got; (got = sf_readf_float(decoder.File(), chunk.data(), 16384)) > 0;)
            samples.insert(samples.end(), chunk.begin(),
                           chunk.begin() + static_cast<std::ptrdiff_t>(got * channels));
        benchmark::DoNotOptimize(samples.data());
    }
}
BENCHMARK(RemixSongDecodeOnePass)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
