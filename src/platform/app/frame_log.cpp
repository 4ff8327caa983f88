/*
 * Builds a CSV text in memory, the header first and then one line per sample, and puts it on disk
 * only when asked. On Linux it also measures the resident set through a descriptor opened once and
 * held until destruction; elsewhere that figure is 0.
 */
#include "platform/app/frame_log.h"

#include <cstdio>
#include <fstream>

#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace lumo {

FrameLog::FrameLog() {
    text_ =
        "scene,at,work_ms,present_ms,rss_mb,raster_mb,spare_mb,uploaded_kb,pending,in,"
        "stand_ins,new_textures,reused_textures,mask_composes\n";
#if defined(__linux__)
    statm_ = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    pageBytes_ = ::sysconf(_SC_PAGESIZE);
    if (pageBytes_ <= 0) pageBytes_ = 4096;
#endif
}

FrameLog::~FrameLog() {
#if defined(__linux__)
    if (statm_ >= 0) ::close(statm_);
#endif
}

size_t FrameLog::ResidentBytes() {
#if defined(__linux__)
    if (statm_ < 0) return 0;
    char buffer[128];
    // Reading at offset 0 gets fresh figures from the same descriptor on every call, with no seek.
    // One byte is left for the terminator that sscanf needs.
    const ssize_t n = ::pread(statm_, buffer, sizeof buffer - 1, 0);
    if (n <= 0) return 0;
    buffer[n] = '\0';
    unsigned long size = 0, resident = 0;
    if (std::sscanf(buffer, "%lu %lu", &size, &resident) != 2) return 0;
    // The second field counts pages: 2560 pages of 4096 bytes are 10485760 bytes, logged as 10.0.
    return static_cast<size_t>(resident) * static_cast<size_t>(pageBytes_);
#else
    return 0;
#endif
}

void FrameLog::Add(std::string_view scene, const FrameSample& s) {
    constexpr double kMb = 1024.0 * 1024.0;
    char line[256];
    // Starts with a comma because the scene name goes in front; the field order must match the
    // constructor's header.
    std::snprintf(line, sizeof line, ",%.4f,%.3f,%.3f,%.1f,%.1f,%.1f,%zu,%d,%d,%d,%d,%d,%d\n",
                  s.at, s.workMs, s.presentMs, static_cast<double>(s.residentBytes) / kMb,
                  static_cast<double>(s.rasterBytes) / kMb, static_cast<double>(s.spareBytes) / kMb,
                  s.uploaded / 1024, s.pending, s.rastersIn, s.standIns, s.newTextures,
                  s.reusedTextures, s.maskComposes);
    text_.append(scene);
    text_.append(line);
}

bool FrameLog::Write(const std::filesystem::path& file, std::string* error) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    if (!out) {
        if (error) *error = "cannot write the file";
        return false;
    }
    return true;
}

}  // namespace lumo
