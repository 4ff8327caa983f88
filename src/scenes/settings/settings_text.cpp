/*
 * Turns a SettingsView snapshot into the rich text of the settings board: the option list of a
 * page and the description of the selected row. Rows builds one string per option with
 * kPlaceholder where a value's colour belongs, and OptionList swaps in the real tags once it knows
 * which row is selected. Description chooses its text by page and selection number without looking
 * at the rows, so the order in Rows, the case numbers in Description and the option enums behind
 * PageCount have to stay in step. Nothing is kept between calls; the one side effect is an error
 * logged for an unknown page.
 */
#include "scenes/settings/settings_text.h"

#include "platform/log/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace lumo {

namespace {

const char* OnOff(bool on) {
    return on ? "On" : "Off";
}

int Hex(float channel) {
    return static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// Works in place from left to right. The search resumes behind the inserted text, so a replacement
// that itself contains the searched text is not matched again. The searched text must not be
// empty: it would match at every position and the loop would not end.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

// A float as the board prints it: up to seven significant digits, no trailing zeros.
std::string Number(float value) {
    // Seven digits are about what a float can hold, which keeps binary rounding noise off the
    // board: 0.1f prints as 0.1, where nine digits would print 0.100000001.
    return fmt::format("{:.7g}", value);
}

// The reset row closes each page, so its index is the page's count minus one: 4 on Graphics, 7 on
// Audio, 1 on Accessibility.
bool IsReset(const SettingsView& v) {
    // Tested before PageCount is called, because that logs an error for a page it does not know.
    if (v.page < 0 || v.page >= static_cast<int32_t>(Page::Count)) return false;
    const int32_t count = SettingsText::PageCount(v.page);
    // Without the test for a positive count, an empty page would take selection -1, the tab row,
    // for its reset row.
    return count > 0 && v.selection == count - 1;
}

}  // namespace

// The player sees other names than the enum has: Portable reads as Fallback and Windows as Custom.
// An implementation without a case here goes by its ImplementationName.
std::string EngineLabel(LSImplementation implementation) {
    switch (implementation) {
        case LSImplementation::Default:
            return "Default";
        case LSImplementation::Portable:
            return "Fallback";
        case LSImplementation::Windows:
            return "Custom";
        default:
            return ImplementationName(implementation);
    }
}

std::string BufferLabel(DSPBufferSize size) {
    switch (size) {
        case DSPBufferSize::SystemDefault:
            return "System Default";
        case DSPBufferSize::BestPerformance:
            return "Best Performance";
        case DSPBufferSize::GoodLatency:
            return "Good Latency";
        case DSPBufferSize::BestLatency:
            return "Best Latency";
        default:
            // A size outside the four presets is shown as its number, so the row still has a
            // value.
            return std::to_string(static_cast<int32_t>(size));
    }
}

// Only red, green and blue go into the tag: (1, 0.5, 0) gives <color=#FF8000>. The tag is left
// open, and whoever uses it has to add the closing one.
std::string SettingsText::ColorTag(Color c) {
    return fmt::format("<color=#{:02X}{:02X}{:02X}>", Hex(c.r), Hex(c.g), Hex(c.b));
}

std::string SettingsText::Ellipsise(const std::string& input) {
    // Characters, not bytes: a device name may be in any script.
    std::vector<size_t> starts;
    for (size_t i = 0; i < input.size(); ++i) {
        // In UTF-8 the bytes that continue a character have the form 10xxxxxx, so masking with
        // 0xC0 leaves 0x80 for them. The other bytes start a character, and their offsets are
        // collected; a three-byte character adds one entry.
        if ((static_cast<unsigned char>(input[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
    if (starts.size() <= 20) return input;
    // With 21 characters, starts[17] is the byte offset of the 18th, so 17 characters stay and the
    // dots bring the text to 20. Cutting at a recorded start never splits a multi-byte character.
    return input.substr(0, starts[17]) + "...";
}

int32_t SettingsText::PageCount(int32_t page) {
    switch (static_cast<Page>(page)) {
        case Page::Graphics:
            return static_cast<int32_t>(GraphicsOption::Count);
        case Page::Audio:
            return static_cast<int32_t>(AudioOption::Count);
        case Page::Accessibility:
            return static_cast<int32_t>(AccessibilityOption::Count);
        default:
            log::Error("Invalid page: {0}", page);
            return 0;
    }
}

// The index of a row is its selection number, so a row that does not apply is kept as an empty
// string instead of being left out. Each value opens with the placeholder and closes with its own
// end tag. An unknown page is logged and yields just the reset row.
std::vector<std::string> SettingsText::Rows(const SettingsView& v) {
    std::vector<std::string> rows;
    const std::string value = kPlaceholder;
    switch (static_cast<Page>(v.page)) {
        case Page::Graphics:
            rows.push_back("Full screen: " + value + OnOff(v.fullScreen) + "</color>");
            rows.push_back(fmt::format("Resolution: {0}{1}x{2}</color>", value, v.width, v.height));
            rows.push_back("VSync: " + value + OnOff(v.vSyncCount == 1) + "</color>");
            // Row 3 serves two settings: a non-zero count shows the queued frames, zero shows the
            // frame rate cap, where -1 means no cap. Either branch pushes exactly one row, which
            // keeps the reset row at index 4.
            if (v.vSyncCount != 0) {
                rows.push_back(
                    fmt::format("Queued frames: {0}{1}</color>", value, v.maxQueuedFrames));
            } else {
                rows.push_back(
                    "FPS cap: " + value +
                    (v.frameRate == -1 ? std::string("Unlimited") : std::to_string(v.frameRate)) +
                    "</color>");
            }
            break;
        case Page::Audio: {
            // The board shows ten times the stored volume: 1 reads as 10 and 0.55 as 5.5.
            rows.push_back("Volume: " + value + Number(v.volume * 10.0f) + "</color>");
            rows.push_back("Engine: " + value + EngineLabel(v.chosen) + "</color>");
            // The chosen engine takes effect after a restart. Until then the rows below still
            // describe the running one and are drawn as locked.
            const bool locked = v.chosen != v.inUse;
            const std::string prefix = locked ? ColorTag(v.lockedColor) : std::string();
            // A locked row has its colour tag in front of the label and no placeholder, so the
            // value is not recoloured later. An unlocked row has the placeholder and no prefix.
            // Both ways one tag is opened, and the single end tag of the row closes it.
            const std::string slot = locked ? std::string() : value;
            if (v.inUse == LSImplementation::Windows) {
                // Exclusive and shared mode each have their own buffer length; the row shows that
                // of the current mode.
                const float ms = v.exclusive ? v.exclusiveBufferMs : v.sharedBufferMs;
                rows.push_back(prefix + "Device: " + slot + Ellipsise(v.deviceName) + "</color>");
                rows.push_back(prefix + "Audio mode: " + slot +
                               (v.exclusive ? "Exclusive" : "Shared") + "</color>");
                rows.push_back(prefix + "Audio buffer: " + slot + fmt::format("{:.1f}", ms) + "ms" +
                               "</color>");
                rows.push_back(prefix + "Audio wait: " + slot + (v.useSleep ? "Sleep" : "Timer") +
                               "</color>");
                rows.push_back(prefix + "Audio priority: " + slot +
                               (v.useMmcss ? "MMCSS" : "Standard") + "</color>");
            } else {
                rows.push_back(prefix + "Buffer: " + slot + BufferLabel(v.dspBufferSize) +
                               "</color>");
                // Volume, engine and buffer fill places 0 to 2, and four empty strings fill 3 to
                // 6. Reset therefore lands on 7 with either engine, as AudioOption::Reset expects.
                rows.insert(rows.end(), 4, std::string());
            }
            break;
        }
        case Page::Accessibility:
            rows.push_back("Screen Flash: " + value + OnOff(v.screenFlash) + "</color>");
            break;
        default:
            log::Error("Invalid page: {0}", v.page);
            break;
    }
    // Read before the push, the size is the index the reset row is about to get.
    const bool resetSelected = static_cast<int32_t>(rows.size()) == v.selection;
    // The row has a colour of its own instead of the placeholder, and this inner tag would win
    // over the one OptionList wraps around a selected row. The selection colour therefore has to
    // be chosen here already.
    rows.push_back(std::string("<br>") + (resetSelected ? ColorTag(v.selectColor) : kPink) +
                   "Reset all to default</color>");
    return rows;
}

std::string SettingsText::OptionList(const SettingsView& v) {
    std::vector<std::string> rows = Rows(v);
    const std::string select = ColorTag(v.selectColor);
    const std::string valueTag = ColorTag(v.valueColor);
    std::string out;
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string& row = rows[i];
        const bool selected = static_cast<int32_t>(i) == v.selection;
        // A selection of -1 matches no row, so on the tab row the values all get the normal value
        // colour.
        ReplaceAll(row, kPlaceholder, selected ? select : valueTag);
        // The outer tag colours the label; the value inside has its own pair of tags, so the text
        // after it falls back to the outer colour.
        if (selected) row = select + row + "</color>";
        // Skipped before the line break is added, so an empty row leaves no gap in the list, while
        // the index still counts it and the selection keeps its meaning.
        if (row.empty()) continue;
        if (!out.empty()) out += '\n';
        out += row;
    }
    return out;
}

std::string SettingsText::Description(const SettingsView& v) {
    const std::string value = ColorTag(v.valueColor);
    const std::string pink = kPink;
    // Handled ahead of the switches because the reset index differs from page to page; the cases
    // below therefore do not list it.
    if (IsReset(v)) {
        return "Reset <b>all options</b> on <b>all pages</b> to their default values.<br><br>Use "
               "this if you've got yourself into a mess!" +
               std::string("<br><br>") + pink +
               "A restart may be required to apply some changes.</color>";
    }
    // The same test as for row 3 in Rows, so row and description agree on whether they speak of
    // queued frames or of the cap.
    const bool sync = v.vSyncCount != 0;
    switch (static_cast<Page>(v.page)) {
        case Page::Graphics:
            // The numbers are the values of the page's option enum; -1 is the tab row and
            // describes the page as a whole.
            switch (v.selection) {
                case -1:
                    return "Control how the game is rendered to the screen.";
                case 0:
                    return "Whether to run the game in full screen mode.<br><br>" + value +
                           (v.fullScreen
                                ? "On:</color> The game uses the entire screen with no border."
                                : "Off:</color> The game uses a bordered window.");
                case 1:
                    return "The resolution of the game window.";
                case 2: {
                    const bool on = v.vSyncCount == 1;
                    std::string text = "Whether to enable vertical sync.<br><br>" + value;
                    text += on ? "On:</color> The game renders and displays complete frames in "
                                 "sync with your display.<br><br>"
                               : "Off:</color> The game generates frames independently of your "
                                 "display, which may result in tearing.<br><br>";
                    // Asks for the running engine, not the chosen one, since a pending change has
                    // no influence on latency yet.
                    if (v.inUse == LSImplementation::Portable) {
                        text += on ? "This may negatively impact input latency."
                                   : "This may improve input latency.";
                    } else {
                        text += on ? "This does <b>not</b> negatively impact input latency."
                                   : "This does <b>not</b> improve input latency.";
                    }
                    return text;
                }
                case 3:
                    return sync ? "The maximum number of complete frames to queue.<br><br>Lower "
                                  "values mean lower visual latency, but may cause visual "
                                  "stuttering if your computer can't keep up."
                                : "The maximum rate at which the game generates frames.<br><br>"
                                  "Higer values use more power and drain battery faster on "
                                  "portable devices.";
                default:
                    return "";
            }
        case Page::Audio:
            switch (v.selection) {
                case -1:
                    return "Control how audio is delivered to your sound card.";
                case 0:
                    return "The overall volume of all sound output by the game.";
                case 1: {
                    std::string text =
                        "The engine the game uses to talk to your hardware.<br><br>" + value;
                    text += v.chosen == LSImplementation::Portable
                                ? "Fallback:</color> Only use this engine if the Custom engine "
                                  "does not work."
                                : "Custom:</color> Specifically built for this game and gives "
                                  "the best performance.";
                    // The same condition that locks the audio rows in Rows, so the note explains
                    // why they look locked.
                    if (v.chosen != v.inUse) {
                        text += "<br><br>" + pink +
                                "A restart is required to apply this change.</color>";
                    }
                    return text;
                }
                case 2:
                    return v.chosen == LSImplementation::Portable
                               ? "Size of the buffer to use when rendering audio.<br><br>Settings "
                                 "that prioritise latency will cause fuzzing or crackling if your "
                                 "computer can't keep up."
                               : "Which audio device to output to.<br><br>Routing through a "
                                 "software mixer will increase overall latency.";
                case 3:
                    return "How audio is delivered to your sound card.<br><br>" + value +
                           (v.exclusive
                                ? "Exclusive:</color> Writes directly to your sound card for "
                                  "lower latency. May not work with some sound cards, and not "
                                  "compatible with other programs including screen recorders."
                                : "Shared:</color> Generally offers the best compatibility, but "
                                  "has higher audio latency.");
                case 4:
                    // The explicit std::string is needed: both operands would otherwise be plain
                    // character pointers, which cannot be added.
                    return std::string("Size of the buffer to use when rendering audio.<br><br>") +
                           (v.exclusive ? "Lower values mean lower audio latency, but will cause "
                                          "fuzzing or crackling if your computer can't keep up."
                                        : "This value should not be changed in shared mode.");
                case 5:
                    return "How the audio thread decides when to run.<br><br>" + value +
                           (v.useSleep
                                ? "Sleep:</color> Only use this if you experience problems with "
                                  "Timer."
                                : "Timer:</color> This performs better on most computers.");
                case 6:
                    return "How the audio thread's priority is set.<br><br>" + value +
                           (v.useMmcss
                                ? "MMCSS:</color> Only use this if you experience problems with "
                                  "Standard."
                                : "Standard:</color> This performs better on most computers.");
                default:
                    return "";
            }
        case Page::Accessibility:
            switch (v.selection) {
                case -1:
                    return "Change various game behaviours to tailor the experience to your "
                           "individual needs or taste.";
                case 0:
                    return "Whether to include whole-screen flashing or flickering "
                           "effects.<br><br>" +
                           value +
                           (v.screenFlash
                                ? "On:</color> All screen effects are enabled."
                                : "Off:</color> Some flashing or flickering may still occur. "
                                  "Immediately stop playing and consult a doctor if you "
                                  "experience symptoms of epilepsy.");
                default:
                    return "";
            }
        // An unknown page gives an empty text here without an error in the log, unlike in Rows and
        // PageCount.
        default:
            return "";
    }
}

}  // namespace lumo
