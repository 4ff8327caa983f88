#pragma once
// The global audio settings handed to the audio library at (re)initialisation.

#include <cstdint>
#include <optional>
#include <string>

namespace lumo {

// Output buffer choice of the portable back end (mapped to buffer lengths there).
enum class DSPBufferSize : int32_t {
    SystemDefault = 0,
    BestPerformance = 1,
    GoodLatency = 2,
    BestLatency = 3,
    Count = 4,
};

// LSPortable::Settings.
struct LSPortableSettings {
    DSPBufferSize dspBufferSize = DSPBufferSize::SystemDefault;
};

// LSWindows::Settings: how the native library opens its output device.
struct LSWindowsSettings {
    uint32_t frequency = 0;  // Hz; never set by the game, so 0 is always passed
    bool exclusive = false;
    float exclusiveBufferMs = 0;  // 0: the library chooses
    float sharedBufferMs = 0;     // 0: the library chooses
    float extraMs = 0;            // never set by the game
    bool useSleep = false;
    bool useMmcss = false;
    std::optional<std::string> deviceId;  // none: the system default device
};

struct LSSettings {
    float volume = 1;  // linear 0..1
    LSPortableSettings portableSettings;
    LSWindowsSettings windowsSettings;
};

// The whole record as indented JSON, field names as keys and enums as numbers (for the log
// when initialisation fails).
std::string ToIndentedJson(const LSSettings& settings);

}  // namespace lumo
