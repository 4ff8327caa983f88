#pragma once
// The settings board's texts: the option rows of a page with their values, the selection, the
// locked look of audio rows that wait for a restart, and the description of the selected row.
// Pure functions of a snapshot of the settings, so each page reads the same in tests.

#include "engine/engine.h"
#include "platform/math/math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumo {

enum class Page : int32_t { Graphics = 0, Audio = 1, Accessibility = 2, Count = 3 };
enum class GraphicsOption : int32_t {
    FullScreen = 0,
    Resolution = 1,
    VSync = 2,
    FrameRateOrQueuedFrames = 3,
    Reset = 4,
    Count = 5,
};
enum class AudioOption : int32_t {
    Volume = 0,
    Engine = 1,
    DeviceOrBufferSize = 2,
    AudioMode = 3,
    AudioBuffer = 4,
    AudioWait = 5,
    AudioPriority = 6,
    Reset = 7,
    Count = 8,
};
enum class AccessibilityOption : int32_t { ScreenFlash = 0, Reset = 1, Count = 2 };

// Everything the texts show.
struct SettingsView {
    int32_t page = 0;
    int32_t selection = -1;  // -1: the tab row
    bool fullScreen = false;
    int width = 0;
    int height = 0;
    int vSyncCount = 1;
    int maxQueuedFrames = 2;
    int frameRate = -1;
    float volume = 1;
    LSImplementation inUse = LSImplementation::Portable;
    LSImplementation chosen = LSImplementation::Portable;
    std::string deviceName = "System Default";
    DSPBufferSize dspBufferSize = DSPBufferSize::SystemDefault;
    bool exclusive = false;
    float exclusiveBufferMs = 0;
    float sharedBufferMs = 0;
    bool useSleep = false;
    bool useMmcss = false;
    bool screenFlash = true;
    Color valueColor = Color::White();
    Color selectColor = Color::White();
    Color lockedColor = Color::White();
};

struct SettingsText {
    // Rows of the page before colouring, empty ones included (for tests of single rows).
    static std::vector<std::string> Rows(const SettingsView& view);
    // The option list as shown: coloured, the selected row wrapped, empty rows dropped.
    static std::string OptionList(const SettingsView& view);
    static std::string Description(const SettingsView& view);
    // Rows on a page (the Count of its option enum); 0 with "Invalid page: {0}" otherwise.
    static int32_t PageCount(int32_t page);
    // "<color=#RRGGBB>".
    static std::string ColorTag(Color color);
    // At most 20 characters; a longer text keeps its first 17 and gets "...".
    static std::string Ellipsise(const std::string& input);
    // The value colour goes here in every row.
    static constexpr const char* kPlaceholder = "<color=#XXXXXX>";
    static constexpr const char* kPink = "<color=#FF93AD>";
};

// "Default", "Fallback", "Custom".
std::string EngineLabel(LSImplementation implementation);
// "System Default", "Best Performance", "Good Latency", "Best Latency".
std::string BufferLabel(DSPBufferSize size);

}  // namespace lumo
