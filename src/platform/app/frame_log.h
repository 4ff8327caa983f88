#pragma once
// One line per frame of what the frame cost and what memory it held (--frame-log FILE): the
// main thread's work, the resident set and the pictures kept, so that a spike of memory or of
// work can be traced to the frames and pictures behind it. Lines are kept in memory and written
// at quit, so the log itself does not disturb the frames it measures.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace lumo {

struct FrameSample {
    double at = 0;      // wall-clock seconds since start
    double workMs = 0;  // main thread, present included
    double presentMs = 0;
    size_t residentBytes = 0;
    size_t rasterBytes = 0;  // kept pictures and their textures
    size_t spareBytes = 0;   // textures kept for reuse
    size_t uploaded = 0;     // texture bytes uploaded this frame
    int pending = 0;         // pictures queued or being drawn
    int rastersIn = 0;
    int standIns = 0;
    int newTextures = 0;
    int reusedTextures = 0;
    int maskComposes = 0;
};

class FrameLog {
public:
    FrameLog();
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    void Add(std::string_view scene, const FrameSample& sample);
    const std::string& Text() const { return text_; }
    bool Write(const std::filesystem::path& file, std::string* error) const;

    // The process's resident set in bytes (0 where it cannot be read). Cheap: one read.
    size_t ResidentBytes();

private:
    std::string text_;
    int statm_ = -1;
    long pageBytes_ = 4096;
};

}  // namespace lumo
