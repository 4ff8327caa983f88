// How steadily the miss timer ticks in real time: the Misser component on the app's timer
// clock, its lock and callback included, with a callback that judges an empty queue the way a
// stage does between targets. Prints the spread of the tick period and what a tick costs.

#include "timing/misser.h"
#include "platform/app/app.h"
#include "timing/beat_queue.h"
#include "timing/judge.h"
#include "timing/jukebox_script.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

void PrintSpread(const char* what, const std::vector<double>& micros) {
    fmt::print("  {:<30} p50 {:8.1f} us   p99 {:8.1f} us   max {:8.1f} us\n", what,
               lumo::Percentile(micros, 50), lumo::Percentile(micros, 99),
               micros.empty() ? 0.0 : *std::max_element(micros.begin(), micros.end()));
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    lumo::AppOptions options;
    options.headless = true;  // real time: the timer runs on the steady clock
    lumo::App app(options);

    lumo::SceneObject* object = app.Scenes().Persistent().CreateObject("Conductor");
    lumo::JukeboxScript::Data clock;
    clock.bpm = 120;
    auto* jukebox = object->AddComponent<lumo::JukeboxScript>(clock);
    auto* judge = object->AddComponent<lumo::Judge>(lumo::Judge::Data{jukebox});
    auto* misser = object->AddComponent<lumo::Misser>(lumo::Misser::Data{jukebox, true});
    lumo::BeatQueue queue({1e9f});  // never overdue: every tick judges and takes nothing

    std::vector<SteadyClock::time_point> starts;
    std::vector<double> costs;
    starts.reserve(static_cast<size_t>(seconds * 1000) + 1000);
    costs.reserve(starts.capacity());
    int missed = 0;
    misser->SetCallback([&](double second) {
        const auto begin = SteadyClock::now();
        judge->HandleMisses(queue, second, [&](float) { ++missed; });
        starts.push_back(begin);
        costs.push_back(
            std::chrono::duration<double, std::micro>(SteadyClock::now() - begin).count());
    });
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    misser->ClearCallback();
    const auto disposing = SteadyClock::now();
    object->Destroy();
    app.Scenes().EndFrame();  // OnDestroy: dispose and wait for the timer
    const double disposeMicros =
        std::chrono::duration<double, std::micro>(SteadyClock::now() - disposing).count();

    std::vector<double> jitter;
    for (size_t i = 1; i < starts.size(); ++i) {
        const double interval =
            std::chrono::duration<double, std::micro>(starts[i] - starts[i - 1]).count();
        jitter.push_back(std::fabs(interval - 1000.0));
    }
    const double span = starts.size() > 1
                            ? std::chrono::duration<double>(starts.back() - starts.front()).count()
                            : 0;
    fmt::print("miss timer, real time, {:.1f} s\n", seconds);
    fmt::print("  ticks                          {}  (expected about {:.0f})\n", starts.size(),
               seconds * 1000);
    fmt::print("  mean period                    {:.2f} us\n",
               starts.size() > 1 ? span / static_cast<double>(starts.size() - 1) * 1e6 : 0.0);
    PrintSpread("jitter |period - 1 ms|", jitter);
    PrintSpread("callback (HandleMisses)", costs);
    fmt::print("  dispose and wait               {:.1f} us\n", disposeMicros);
    return missed == 0 ? 0 : 1;
}
