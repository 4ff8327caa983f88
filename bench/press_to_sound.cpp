// Press-to-first-sample through the portable back end in headless virtual time: a scripted
// Space press reaches the engine's Confirm callback, which plays a sound; the figure is how
// many output frames lie between the press's frame time and the first non-silent sample.
// Goal: the next output buffer (at most one buffer of frames; the capture renders a frame's
// worth at a time, so any delay shows up as whole frames). Also prints the frame work per
// press in microseconds of real time.

#include "engine/engine.h"
#include "engine/engine_registration.h"
#include "platform/app/app.h"
#include "platform/log/log.h"
#include "scenes/settings/settings_script.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace lumo;

class Presser : public Component {
public:
    void Start() override {
        LumoStudio::SetActionMap(SettingsScript::menuActionMap);
        LumoStudio::SetActionDownCallback([this] { sound->Play(); }, Action::Confirm, this);
    }
    LumoSound* sound = nullptr;
};

}  // namespace

int main() {
    log::SetTerminal(false);
    const auto dir = std::filesystem::temp_directory_path() / "lumo_bench_press_to_sound";
    std::filesystem::create_directories(dir);
    AppOptions o;
    o.headless = true;
    o.virtualTime = true;
    o.dataDir = dir.string();
    o.engine = "portable";
    App app(o);
    RegisterEngine(app);
    app.Scenes().Register("Bench", [](Scene& scene) {
        SceneObject* obj = scene.CreateObject("Bench");
        LumoSound::Data data;
        data.audioClip = audio::AudioClip::Create("blip", 1, 48000, std::vector<float>(2400, 0.5f));
        auto* presser = obj->AddComponent<Presser>();
        presser->sound = obj->AddComponent<LumoSound>(data);
    });
    app.SetFirstScene("Bench");
    if (!app.Boot()) return 1;

    const int rate = app.Audio().GetMixer().SampleRate();
    const int buffer = app.Audio().GetConfiguration().bufferFrames;
    std::vector<int64_t> delays;
    double workMicros = 0;
    const int presses = 200;
    int64_t rendered = 0;
    for (int i = 0; i < presses; ++i) {
        // Let the previous blip end, then press in the middle of a frame's run.
        for (int k = 0; k < 10; ++k) {
            app.RunFrame();
            rendered += static_cast<int64_t>(app.Audio().LastRendered().size() / 2);
        }
        const double pressTime = app.Time().time;
        const int64_t pressFrame = static_cast<int64_t>(std::llround(pressTime * rate));
        app.Input().Press(KeyCode::Space);  // arrives with the next frame's input
        const auto start = std::chrono::steady_clock::now();
        LumoStudio::FrameStep();  // what the engine object does first in a frame
        workMicros +=
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count();
        app.Input().BeginFrame();
        app.Input().Release(KeyCode::Space);
        int64_t first = -1;
        for (int k = 0; k < 4 && first < 0; ++k) {
            app.RunFrame();
            auto out = app.Audio().LastRendered();
            for (size_t f = 0; f * 2 < out.size(); ++f) {
                if (out[f * 2] != 0) {
                    first = rendered + static_cast<int64_t>(f);
                    break;
                }
            }
            rendered += static_cast<int64_t>(out.size() / 2);
        }
        delays.push_back(first < 0 ? -1 : first - pressFrame);
    }
    app.Shutdown();
    std::filesystem::remove_all(dir);

    int64_t worst = 0;
    int64_t best = INT64_MAX;
    int missed = 0;
    for (int64_t d : delays) {
        if (d < 0) {
            ++missed;
            continue;
        }
        worst = std::max(worst, d);
        best = std::min(best, d);
    }
    std::printf("press_to_sound: %d presses through LSPortable, %d Hz, output buffer %d frames\n",
                presses, rate, buffer);
    std::printf(
        "  press to first sample: best %lld frames, worst %lld frames (%.3f ms), "
        "missed %d\n",
        static_cast<long long>(best), static_cast<long long>(worst),
        1000.0 * static_cast<double>(worst) / rate, missed);
    std::printf("  goal: within the next output buffer (%d frames): %s\n", buffer,
                missed == 0 && worst <= buffer ? "met" : "NOT met");
    std::printf("  engine frame step with a press: %.2f us on average\n", workMicros / presses);
    return 0;
}
