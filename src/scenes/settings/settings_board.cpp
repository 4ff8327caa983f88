// The settings board: the instance side of SettingsScript.

#include "scenes/settings/settings_script.h"

#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/gfx/gfx.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "scenes/flow/flow.h"
#include "scenes/settings/settings_states.h"
#include "timing/utils.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace lumo {

namespace {

// The sound check's label is lit this long after a press.
constexpr float kFlashSeconds = 1.0f / 24.0f;

// Brings a value into 0 to count - 1, also from below zero, where % alone keeps the sign: Wrap(-1,
// 3) computes (-1 + 3) % 3 = 2. The count must be positive, since 0 would divide by zero.
int32_t Wrap(int32_t value, int32_t count) {
    return ((value % count) + count) % count;
}

StepRoutine OpenNextFrame(std::atomic<bool>* isOpen) {
    co_await NextFrame{};
    *isOpen = true;
}

}  // namespace

// Display names, which differ from the enum: Portable reads "Fallback" and Windows reads "Custom".
const std::map<LSImplementation, std::string> SettingsScript::engines = {
    {LSImplementation::Default, "Default"},
    {LSImplementation::Portable, "Fallback"},
    {LSImplementation::Windows, "Custom"},
};

const std::map<DSPBufferSize, std::string> SettingsScript::buffers = {
    {DSPBufferSize::SystemDefault, "System Default"},
    {DSPBufferSize::BestPerformance, "Best Performance"},
    {DSPBufferSize::GoodLatency, "Good Latency"},
    {DSPBufferSize::BestLatency, "Best Latency"},
};

// --- Creation

void SettingsScript::Awake() {
    // The player's choice starts equal to the running engine. ChangeOption changes only this copy,
    // so a difference between the two means that a restart is pending.
    implementation = LumoStudio::implementation;
    // Loaded over another scene, the board is drawn by that scene's camera.
    if (GetApp().Scenes().LoadedSceneCount() > 1 && board_.mainCamera) {
        board_.mainCamera->Object()->SetActive(false);
    }
}

void SettingsScript::Start() {
    const bool disclaimer = showingDisclaimer;
    if (board_.disclaimer) board_.disclaimer->SetActive(disclaimer);
    ShowOptions(!disclaimer);
    if (board_.devInstructions) board_.devInstructions->SetActive(false);
    // No tab has index -1, so this switches every tab off and gives each label the plain colour.
    // RedrawText then turns the current page's tab on, unless the disclaimer is showing.
    ActivateTab(-1);
    if (!disclaimer) RedrawText();
    for (TextLabel* label : board_.labels) {
        if (label) label->Object()->SetActive(!disclaimer);
    }
    LumoStudio::SetActionMap(menuActionMap);
    // The callback plays the sound check, while Update polls the same action separately for the
    // disclaimer and the reset row.
    LumoStudio::SetActionDownCallback([this] { OnConfirm(); }, Action::Confirm, this);
    // Opened on its own (a developer looking at it), nothing else would open it.
    if (GetApp().Scenes().LoadedSceneCount() == 1) Open();
}

// The latency label is left out because RedrawText shows or hides it according to the page.
void SettingsScript::ShowOptions(bool on) {
    if (board_.text) board_.text->Object()->SetActive(on);
    if (board_.description) board_.description->Object()->SetActive(on);
    if (board_.soundCheck) board_.soundCheck->Object()->SetActive(on);
}

// --- Opening and closing

void SettingsScript::Open() {
    if (board_.openSound) board_.openSound->Play();
    controller = LumoStudio::controller;
    if (board_.soundCheck) {
        board_.soundCheck->SetText("Tap <b>" + GetText(Action::Primary) + "</b> for sound check");
    }
    if (board_.closePrompt)
        board_.closePrompt->SetText("<b>" + GetText(Action::Cancel) + "</b>  Close");
    if (board_.board) AnimatorExtensions::SetState(*board_.board, SettingsBoard::Enter);
    // The press that opened the board does not act on it.
    StartRoutine(OpenNextFrame(&isOpen_));
}

void SettingsScript::Close() {
    if (board_.closeSound) board_.closeSound->Play();
    // Clearing the flag at once makes Update and OnConfirm ignore input from here on, while the
    // exit animation is still playing.
    isOpen_ = false;
    if (board_.board) AnimatorExtensions::SetState(*board_.board, SettingsBoard::Exit);
    // What was changed is on disk even if the game does not end normally.
    GetApp().GetPrefs().Save();
}

void SettingsScript::OnConfirm() {
    // On the reset row Confirm means reset, which Update handles, so no test sound is played
    // there.
    if (!isOpen_ || showingDisclaimer || IsReset()) return;
    if (board_.testSound) board_.testSound->Play();
    // Uses the time Update stored on its latest frame: at 10.0 the label stays lit until about
    // 10.042.
    animate_ = time_.load() + kFlashSeconds;
}

// The reset row is the last row of each page: with a PageCount of 4 it is selection 3. page_ is
// copied first, so the range check and the count use the same page even if it changes in between.
bool SettingsScript::IsReset() const {
    const int32_t page = page_;
    if (page < 0 || page >= static_cast<int32_t>(Page::Count)) return false;
    return selection_ == SettingsText::PageCount(page) - 1;
}

// --- Texts

void SettingsScript::ActivateTab(int32_t page) {
    // Labels are indexed by the tab's number, so the board needs at least as many labels as tabs;
    // null entries in either list are skipped.
    for (int32_t i = 0; i < static_cast<int32_t>(board_.tabs.size()); ++i) {
        if (board_.tabs[static_cast<size_t>(i)])
            board_.tabs[static_cast<size_t>(i)]->SetActive(i == page);
        if (TextLabel* label = board_.labels[static_cast<size_t>(i)]) {
            // The select colour marks the current tab only while the selection is on the tab row
            // (-1). Further down, the option list shows the selection instead.
            label->SetColor(i == page && selection_ == -1 ? board_.selectColor : board_.textColor);
        }
    }
}

// Gathers a snapshot from the screen, the engine, the board's colours and this object's fields, so
// that the text functions need only this one value. A new option that shows a value has to be
// copied here as well.
SettingsView SettingsScript::View() const {
    SettingsView v;
    v.page = page_;
    v.selection = selection_;
    Screen& screen = GetApp().GetScreen();
    v.fullScreen = currentFullScreen;
    v.width = currentWidth;
    v.height = currentHeight;
    v.vSyncCount = screen.VSyncCount();
    v.maxQueuedFrames = screen.MaxQueuedFrames();
    v.frameRate = screen.TargetFrameRate();
    v.volume = LumoStudio::Volume();
    v.inUse = LumoStudio::implementation;
    // Both the running and the chosen engine are passed on, since they differ until the game is
    // restarted.
    v.chosen = implementation;
    v.deviceName = deviceName;
    // This is the same field that ChangeOption edits for the portable engine, so the text follows
    // a change at once.
    v.dspBufferSize = LumoStudio::settings.portableSettings.dspBufferSize;
    v.exclusive = settings.exclusive;
    v.exclusiveBufferMs = settings.exclusiveBufferMs;
    v.sharedBufferMs = settings.sharedBufferMs;
    v.useSleep = settings.useSleep;
    v.useMmcss = settings.useMmcss;
    v.screenFlash = screenFlash;
    v.valueColor = board_.valueColor;
    v.selectColor = board_.selectColor;
    v.lockedColor = board_.lockedColor;
    return v;
}

// Rebuilds the tabs and texts from the current state. Nothing here watches the values, so code
// that changes a shown value has to call this afterwards.
void SettingsScript::RedrawText() {
    ActivateTab(page_);
    const SettingsView view = View();
    if (board_.text) board_.text->SetText(SettingsText::OptionList(view));
    if (board_.description) board_.description->SetText(SettingsText::Description(view));
    if (board_.latency) {
        // What the engine's output reports, next to the sound check, and the calibrated input
        // offset with the way to measure it.
        const bool shown = page_ == static_cast<int32_t>(Page::Audio);
        board_.latency->Object()->SetActive(shown);
        if (shown) {
            board_.latency->SetText(LatencyLine(LumoStudio::OutputLatency()) + "\n" +
                                    OffsetLine(LumoStudio::InputOffset()));
        }
    }
}

// A negative latency is shown as 0.0; 0.0234 seconds gives "23.4 ms".
std::string SettingsScript::LatencyLine(double seconds) {
    return fmt::format("Output latency: {:.1f} ms", std::max(seconds, 0.0) * 1000.0);
}

// Rounds to whole milliseconds and prints the sign even for zero: -0.0123 seconds gives "-12 ms"
// and 0 gives "+0 ms".
std::string SettingsScript::OffsetLine(double seconds) {
    return fmt::format("Input offset: {:+d} ms (<b>C</b>: calibrate)",
                       static_cast<int>(std::lround(seconds * 1000)));
}

// --- Lists

std::vector<Resolution> SettingsScript::GetResolutions() {
    Screen& screen = GetApp().GetScreen();
    const Resolution display = screen.NativeResolution();
    std::vector<Resolution> out;
    for (const Resolution& r : screen.Resolutions()) {
        // Sizes beyond the display's native one in either direction are not offered.
        if (r.width > display.width || r.height > display.height) continue;
        // An index below the size means that this width and height are already listed. A display
        // reporting 1920x1080 at 60 and at 144 Hz therefore gets one entry, the first reported.
        if (GetResolutionIndex(r, out) < static_cast<int>(out.size())) continue;
        out.push_back(r);
    }
    return out;
}

// Compares width and height but not the refresh rate. The list's size means "not found", so
// callers must check the result before using it as an index.
int SettingsScript::GetResolutionIndex(const Resolution& resolution,
                                       const std::vector<Resolution>& resolutions) {
    for (size_t i = 0; i < resolutions.size(); ++i) {
        if (resolutions[i].width == resolution.width &&
            resolutions[i].height == resolution.height) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(resolutions.size());
}

std::vector<std::pair<std::string, std::string>> SettingsScript::GetDeviceList() {
    std::vector<std::pair<std::string, std::string>> out;
    // The callback fills the local list by reference, so this relies on CallLibrary having
    // finished with it on return. The list stays empty if no device is reported.
    LumoStudio::CallLibrary([&](ILSLib& lib) {
        lib.enumaudiodevices(
            [&](const std::string& id, const std::string& name) { out.emplace_back(id, name); });
    });
    return out;
}

// Moves the selection by v, where -1 is the tab row and 0 upwards are the options, passing over
// locked audio rows. v must be 1 or -1: with 0 the skipping loops would never end, and Update
// calls this only for a real move.
int32_t SettingsScript::MoveSelection(int32_t selection, int32_t v, int32_t page,
                                      LSImplementation chosen, LSImplementation inUse) {
    int32_t d = selection + v;
    if (page == static_cast<int32_t>(Page::Audio)) {
        // Rows that wait for a restart, then rows only the native engine has.
        if (chosen != inUse) {
            // From row 1 downwards, d runs from 2 to 7; from row 7 upwards, it runs from 6 to 1.
            while (d >= 2 && d <= 6)
                d += v;
        }
        if (chosen == LSImplementation::Portable) {
            // Row 2 stays reachable on the portable engine, where it sets the buffer size, so the
            // skipped range starts at 3.
            while (d >= 3 && d <= 6)
                d += v;
        }
    }
    const int32_t n = SettingsText::PageCount(page) + 1;
    // Shifting by one lets the tab row take part in the wrap. With 8 options n is 9: moving down
    // from 7 gives d = 8 and lands on -1, and moving up from -1 gives d = -2 and lands on 7.
    return Wrap(d + 1, n) - 1;
}

// --- The frame step

void SettingsScript::Update() {
    App& app = GetApp();
    // Stored for OnConfirm, which times the flash from this value instead of asking the clock.
    time_ = static_cast<float>(app.Time().time);
    if (board_.soundCheck) {
        Color c = board_.soundCheck->GetColor();
        // This runs ahead of the isOpen_ check, so a flash still goes out after the board has
        // closed.
        c.a = time_.load() < animate_.load() ? 1.0f : 0.25f;
        board_.soundCheck->SetColor(c);
    }

    if (!isOpen_) return;
    // Checked ahead of the disclaimer, so Cancel closes the board from there too.
    if (LumoStudio::GetActionDown(Action::Cancel)) {
        Close();
        return;
    }

    if (showingDisclaimer) {
        if (LumoStudio::GetActionDown(Action::Confirm)) {
            if (board_.changeSound) board_.changeSound->Play();
            showingDisclaimer = false;
            if (board_.disclaimer) board_.disclaimer->SetActive(false);
            ShowOptions(true);
            for (TextLabel* label : board_.labels) {
                if (label) label->Object()->SetActive(true);
            }
            RedrawText();
        }
        // Returning here keeps navigation blocked behind the disclaimer, and the press that
        // dismissed it does not reach the reset check below.
        return;
    }

    // The calibration screen comes back to the title, where the board lives.
    if (page_ == static_cast<int32_t>(Page::Audio) && app.Input().GetKeyDown(Letter('C')) &&
        app.Scenes().Has(kCalibrationScene)) {
        // The calibration scene has no SceneKey and is loaded directly, without the save
        // LumoSceneManager makes after a load, so the preferences are written first.
        app.GetPrefs().Save();
        app.Scenes().LoadScene(kCalibrationScene);
        return;
    }

    // The window changed from outside (the window manager, a drag of its border).
    Prefs& prefs = app.GetPrefs();
    const Screen::Mode mode = app.GetScreen().CurrentMode();
    // The comparison also catches a mode requested by ChangeOption that the screen did not meet
    // exactly; the actual size then replaces the requested one in the fields and preferences.
    if (mode.fullScreen != currentFullScreen || mode.width != currentWidth ||
        mode.height != currentHeight) {
        currentFullScreen = mode.fullScreen;
        currentWidth = mode.width;
        currentHeight = mode.height;
        prefs.SetInt("FullScreen", currentFullScreen ? 1 : 0);
        prefs.SetInt("ResolutionWidth", currentWidth);
        prefs.SetInt("ResolutionHeight", currentHeight);
        RedrawText();
    }

    const bool up = LumoStudio::GetActionDown(Action::Up);
    const bool down = LumoStudio::GetActionDown(Action::Down);
    // Up and down in the same frame cancel out to 0, and no move is made; left and right below
    // work the same way.
    const int v = (down ? 1 : 0) - (up ? 1 : 0);
    if (v != 0) {
        selection_ =
            MoveSelection(selection_, v, page_, implementation, LumoStudio::implementation);
        if (board_.moveSound) board_.moveSound->Play();
        RedrawText();
    }

    const bool left = LumoStudio::GetActionDown(Action::Left);
    const bool right = LumoStudio::GetActionDown(Action::Right);
    const int h = (right ? 1 : 0) - (left ? 1 : 0);
    if (h != 0) {
        // On the tab row left and right turn the page, wrapping at both ends, and the selection
        // stays on that row. On an option row they change the value.
        if (selection_ == -1) {
            page_ = Wrap(page_ + h, static_cast<int32_t>(Page::Count));
            if (board_.moveSound) board_.moveSound->Play();
            RedrawText();
        } else {
            ChangeOption(h);
        }
    }

    if (IsReset() && LumoStudio::GetActionDown(Action::Confirm)) {
        if (board_.moveSound) board_.moveSound->Play();
        // The stored values have to be deleted before InitPreferences runs, or it would find the
        // old ones again. The audio is restarted last, once the settings are back in place.
        prefs.DeleteAll();
        InitPreferences(app, false);
        LumoStudio::ReinitAudio();
        RedrawText();
    }

    // Hidden on the reset row, where OnConfirm plays no sound.
    if (board_.soundCheck) board_.soundCheck->Object()->SetActive(!IsReset());
}

// Changes the selected option by one step, h being 1 or -1. A case that ends in break reaches the
// move sound and the redraw at the bottom; one that returns leaves the board silent and unchanged,
// as for a row without a left/right action.
void SettingsScript::ChangeOption(int h) {
    App& app = GetApp();
    Prefs& prefs = app.GetPrefs();
    Screen& screen = app.GetScreen();
    const int32_t s = selection_;
    switch (static_cast<Page>(page_.load())) {
        case Page::Graphics:
            switch (static_cast<GraphicsOption>(s)) {
                case GraphicsOption::FullScreen:
                    currentFullScreen = !currentFullScreen;
                    screen.SetResolution(currentWidth, currentHeight, currentFullScreen);
                    prefs.SetInt("FullScreen", currentFullScreen ? 1 : 0);
                    break;
                case GraphicsOption::Resolution: {
                    const std::vector<Resolution> list = GetResolutions();
                    if (list.empty()) return;
                    const int n = static_cast<int>(list.size());
                    const int i = GetResolutionIndex({currentWidth, currentHeight, 0}, list);
                    // A window size missing from the list has index n, so with 5 entries right
                    // computes Wrap(6, 5) = 1 and left computes Wrap(4, 5) = 4. Either way the
                    // result is a valid entry.
                    const Resolution& next = list[static_cast<size_t>(Wrap(i + h, n))];
                    currentWidth = next.width;
                    currentHeight = next.height;
                    screen.SetResolution(currentWidth, currentHeight, currentFullScreen);
                    prefs.SetInt("ResolutionWidth", currentWidth);
                    prefs.SetInt("ResolutionHeight", currentHeight);
                    break;
                }
                case GraphicsOption::VSync:
                    screen.SetVSyncCount(screen.VSyncCount() == 0 ? 1 : 0);
                    // The value is read back from the screen, so the preference holds what the
                    // screen reports, not what was asked for.
                    prefs.SetInt("VSync", screen.VSyncCount());
                    break;
                case GraphicsOption::FrameRateOrQueuedFrames:
                    // This row has two meanings: queued frames while vertical sync is on, and the
                    // frame rate cap while it is off.
                    if (screen.VSyncCount() != 0) {
                        // Held between 1 and 3 without wrapping, so pressing right at 3 stays at
                        // 3.
                        screen.SetMaxQueuedFrames(
                            std::max(std::min(screen.MaxQueuedFrames() + h, 3), 1));
                        prefs.SetInt("QueuedFrames", screen.MaxQueuedFrames());
                    } else {
                        // Cycles whichever way is pressed.
                        const int r = screen.CurrentResolution().refreshRate > 0
                                          ? screen.CurrentResolution().refreshRate
                                          : 60;
                        const int cap = screen.TargetFrameRate();
                        // At 60 Hz the cap goes from -1 to 60, to 120 and back to -1. A cap that
                        // matches neither step, such as one kept from another display, also
                        // returns to -1.
                        screen.SetTargetFrameRate(cap == -1 ? r : cap == r ? 2 * r : -1);
                        prefs.SetInt("FrameRate", screen.TargetFrameRate());
                    }
                    break;
                default:
                    return;
            }
            break;
        case Page::Audio:
            switch (static_cast<AudioOption>(s)) {
                case AudioOption::Volume:
                    LumoStudio::SetVolume(
                        Utils::RoundTo(LumoStudio::Volume() + static_cast<float>(h) * 0.1f, 0.1f));
                    prefs.SetFloat("Volume", LumoStudio::Volume());
                    break;
                case AudioOption::Engine:
                    // Only the choice and its preference change; the audio is not restarted. Until
                    // the running engine matches again, MoveSelection skips rows 2 to 6. A choice
                    // of Default moves to Windows.
                    implementation = implementation == LSImplementation::Windows
                                         ? LSImplementation::Portable
                                         : LSImplementation::Windows;
                    prefs.SetInt("Engine", static_cast<int>(implementation));
                    break;
                case AudioOption::DeviceOrBufferSize:
                    if (implementation == LSImplementation::Windows) {
                        std::vector<std::pair<std::optional<std::string>, std::string>> devices;
                        // The entry without an id stands for the system default and matches an
                        // unset deviceId. It also keeps the list from being empty, so the Wrap
                        // below has a positive count.
                        devices.emplace_back(std::nullopt, "System Default");
                        for (auto& [id, name] : GetDeviceList())
                            devices.emplace_back(id, name);
                        int found = -1;
                        for (size_t i = 0; i < devices.size(); ++i) {
                            if (devices[i].first == settings.deviceId) {
                                found = static_cast<int>(i);
                                break;
                            }
                        }
                        // If the stored device is no longer listed, index 0 is used whichever way
                        // was pressed, which selects the system default.
                        int next = 0;
                        if (found < 0) {
                            log::Warning("Active device not found: {0} ({1})",
                                         settings.deviceId.value_or(""), deviceName);
                        } else {
                            next = Wrap(found + h, static_cast<int>(devices.size()));
                        }
                        settings.deviceId = devices[static_cast<size_t>(next)].first;
                        deviceName = devices[static_cast<size_t>(next)].second;
                        prefs.SetString("DeviceId", settings.deviceId.value_or(""));
                        prefs.SetString("DeviceName", deviceName);
                        LumoStudio::ReinitAudio();
                    } else {
                        // The reference writes into the engine's own settings, so the new size is
                        // in place before ReinitAudio runs. Wrapping by Count takes the last size
                        // on to the value 0.
                        DSPBufferSize& size = LumoStudio::settings.portableSettings.dspBufferSize;
                        size = static_cast<DSPBufferSize>(
                            Wrap(static_cast<int32_t>(size) + h,
                                 static_cast<int32_t>(DSPBufferSize::Count)));
                        prefs.SetInt("DSPBufferSize", static_cast<int>(size));
                        LumoStudio::ReinitAudio();
                    }
                    break;
                case AudioOption::AudioMode:
                    settings.exclusive = !settings.exclusive;
                    LumoStudio::ReinitAudio();
                    prefs.SetInt("Exclusive", settings.exclusive ? 1 : 0);
                    break;
                case AudioOption::AudioBuffer: {
                    const InputState& input = app.Input();
                    const bool fine =
                        input.GetKey(KeyCode::LeftShift) || input.GetKey(KeyCode::RightShift);
                    // Shift gives 0.1 ms steps in both modes. Otherwise exclusive mode moves by
                    // 0.5 and shared mode by 1, so 3.0 becomes 3.5 or 4.0.
                    const float step = fine ? 0.1f : settings.exclusive ? 0.5f : 1.0f;
                    // Each mode keeps its own buffer length, and the preference key below must be
                    // picked by the same flag or one mode would overwrite the other's stored
                    // value.
                    float& ms =
                        settings.exclusive ? settings.exclusiveBufferMs : settings.sharedBufferMs;
                    // Stops at 0: 0.2 minus 0.5 gives 0. No upper limit is applied here.
                    ms = std::max(ms + step * static_cast<float>(h), 0.0f);
                    LumoStudio::ReinitAudio();
                    prefs.SetFloat(settings.exclusive ? "ExclusiveBufferMs" : "SharedBufferMs", ms);
                    break;
                }
                case AudioOption::AudioWait:
                    settings.useSleep = !settings.useSleep;
                    LumoStudio::ReinitAudio();
                    prefs.SetInt("UseSleep", settings.useSleep ? 1 : 0);
                    break;
                case AudioOption::AudioPriority:
                    settings.useMmcss = !settings.useMmcss;
                    LumoStudio::ReinitAudio();
                    prefs.SetInt("UseMmcss", settings.useMmcss ? 1 : 0);
                    break;
                default:
                    return;
            }
            break;
        case Page::Accessibility:
            // Other rows of this page, such as the reset row, have nothing to change sideways.
            if (static_cast<AccessibilityOption>(s) != AccessibilityOption::ScreenFlash) return;
            screenFlash = !screenFlash;
            prefs.SetInt("ScreenFlash", screenFlash ? 1 : 0);
            break;
        default:
            log::Error("Invalid selection {0}", s);
            return;
    }
    if (board_.moveSound) board_.moveSound->Play();
    RedrawText();
}

}  // namespace lumo
