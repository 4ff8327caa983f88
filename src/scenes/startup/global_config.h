#pragma once
// Frame settings applied once before the first scene.

namespace lumo {

class App;

struct GlobalConfig {
    // Lifts the limit on frame time: a long frame is never clamped, so frame-time sums see the
    // real elapsed time.
    static void BeforeSceneLoad(App& app);
};

}  // namespace lumo
