// 16-bit PCM WAV files through libsndfile.

#include <sndfile.h>

#include <filesystem>
#include <memory>

#include "score.h"

namespace lumo::score {
namespace {

// As the deleter of SoundFile it closes the handle on every return path; unique_ptr skips it when
// sf_open gave null.
struct FileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, FileCloser>;

}  // namespace

// Writes beside the target and renames last, so a failed write leaves an existing file at `path`
// untouched.
bool WriteWav(const std::vector<int16_t>& interleaved, const std::string& path,
              std::string* error) {
    std::string temporary = path + ".part";
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = kChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // libsndfile counts frames, one sample per channel: with two channels, 8 samples make 4
    // frames.
    sf_count_t frames = static_cast<sf_count_t>(interleaved.size() / kChannels);
    {
        // The inner scope closes the file before the rename, since closing completes the header
        // and flushes the data.
        SoundFile file(sf_open(temporary.c_str(), SFM_WRITE, &info));
        if (!file) {
            *error = "cannot write " + temporary + ": " + sf_strerror(nullptr);
            return false;
        }
        if (sf_writef_short(file.get(), interleaved.data(), frames) != frames) {
            *error = "cannot write " + temporary + ": " + sf_strerror(file.get());
            // Closed before removal because some platforms refuse to delete an open file; the
            // error text needed the handle first.
            file.reset();
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        *error = "cannot move " + temporary + " to " + path + ": " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

// On failure `out` may already be partly filled.
bool ReadWav(const std::string& path, WavData* out, std::string* error) {
    SF_INFO info{};
    SoundFile file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        *error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    out->sampleRate = info.samplerate;
    out->channels = info.channels;
    // Describes the file on disk: sf_readf_short converts other encodings, so `samples` is 16-bit
    // either way.
    out->pcm16 = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV &&
                 (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
    out->samples.assign(static_cast<size_t>(info.frames * info.channels), 0);
    if (sf_readf_short(file.get(), out->samples.data(), info.frames) != info.frames) {
        *error = "cannot read the samples of " + path;
        return false;
    }
    return true;
}

}  // namespace lumo::score
