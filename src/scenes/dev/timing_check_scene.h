#pragma once

namespace lumo {
class App;

// The TimingCheck developer scene: a 120 bpm music clock with music and a metronome, targets on
// beats 4 to 11, Primary presses judged on the press thread as the stages judge them and misses
// taken by the miss timer, each logged ("press target=.. judgement=.. delta=..", "miss
// target=..").
void RegisterTimingCheckScene(App& app);
}  // namespace lumo
