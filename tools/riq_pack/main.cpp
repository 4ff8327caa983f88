// lumo_riq_pack <remix.json> <song.wav> <out.riq>: packs a remix for the build. The song is
// encoded as Ogg Vorbis; the archive holds "remix.json" (deflated) and "song.ogg" (stored).

#include <sndfile.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Returns the exit code, so main can report and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "lumo_riq_pack: %s\n", message.c_str());
    return 1;
}

// Loads the whole song as interleaved floats and writes it with the same rate and channel count.
// On false, `error` holds the reason.
bool Encode(const std::string& wav, const std::string& ogg, std::string* error) {
    SF_INFO in{};
    SNDFILE* source = sf_open(wav.c_str(), SFM_READ, &in);
    if (source == nullptr) {
        *error = "cannot read " + wav + ": " + sf_strerror(nullptr);
        return false;
    }
    std::vector<float> samples(static_cast<size_t>(in.frames) * static_cast<size_t>(in.channels));
    const sf_count_t frames = sf_readf_float(source, samples.data(), in.frames);
    sf_close(source);
    SF_INFO out{};
    out.samplerate = in.samplerate;
    out.channels = in.channels;
    out.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* sink = sf_open(ogg.c_str(), SFM_WRITE, &out);
    if (sink == nullptr) {
        *error = "cannot write " + ogg + ": " + sf_strerror(nullptr);
        return false;
    }
    double quality = 0.5;
    // Has to come before the first write, as the encoder is set up by then. The scale runs from 0
    // to 1.
    sf_command(sink, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    // In slices: the Vorbis writer does not take a long song in one call.
    sf_count_t written = 0;
    while (written < frames) {
        // 10000 frames go out as 4096, 4096 and 1808. The offset is multiplied by the channel
        // count because `written` counts frames, not samples.
        const sf_count_t slice = std::min<sf_count_t>(4096, frames - written);
        const sf_count_t n = sf_writef_float(sink, samples.data() + written * in.channels, slice);
        // Without this a failing sink would loop forever; the check after closing turns the
        // shortfall into an error.
        if (n <= 0) break;
        written += n;
    }
    sf_close(sink);
    if (written != frames) {
        *error = "short write to " + ogg;
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return Fail("usage: lumo_riq_pack <remix.json> <song.wav> <out.riq>");
    const std::string document = argv[1];
    const std::string wav = argv[2];
    const std::filesystem::path output = argv[3];
    // Both working files sit beside the output, so the final rename stays within one directory.
    const std::string ogg = output.string() + ".song.ogg";
    const std::string partial = output.string() + ".partial";
    std::string error;
    if (!Encode(wav, ogg, &error)) return Fail(error);

    // ZIP_EXCL refuses an existing file, so a partial left by an earlier run has to go first.
    std::filesystem::remove(partial);
    int code = 0;
    zip_t* archive = zip_open(partial.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (archive == nullptr) return Fail("cannot create " + partial);
    zip_source_t* json = zip_source_file(archive, document.c_str(), 0, -1);
    zip_source_t* song = zip_source_file(archive, ogg.c_str(), 0, -1);
    // A null source becomes index -1, so one check covers both failing steps.
    zip_int64_t jsonIndex = json ? zip_file_add(archive, "remix.json", json, ZIP_FL_ENC_UTF_8) : -1;
    zip_int64_t songIndex = song ? zip_file_add(archive, "song.ogg", song, ZIP_FL_ENC_UTF_8) : -1;
    if (jsonIndex < 0 || songIndex < 0) {
        zip_discard(archive);
        return Fail("cannot add the entries to " + partial);
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(jsonIndex), ZIP_CM_DEFLATE, 9);
    // Vorbis is already compressed, so deflating it again would gain next to nothing.
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(songIndex), ZIP_CM_STORE, 0);
    // libzip reads the source files and writes the archive here, so the Ogg file must exist until
    // this returns. On failure the archive stays open: copy its message first, then discard it.
    if (zip_close(archive) != 0) {
        const std::string why = zip_strerror(archive);
        zip_discard(archive);
        return Fail("cannot write " + partial + ": " + why);
    }
    std::filesystem::remove(ogg);
    // Last step, so the output name only ever gets a fully written archive.
    std::filesystem::rename(partial, output);
    return 0;
}
