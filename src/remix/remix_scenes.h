#pragma once
// The custom scenes that play remixes.

namespace lumo {
class App;
class Scene;

// Registers VezozeDeraCustom, where every remix is opened first.
void RegisterRemixScenes(App& app);
// The workshop split in two halves for a remix: the loader, the custom script, a second hand
// and a second hammer.
void BuildVezozeDeraCustom(Scene& scene);
// The bay for a remix: the loader, the custom script with its executor and the remix's own cue
// sounds.
void BuildDozederAdadoviCustom(Scene& scene);
// The bird room for a remix: the loader, the custom script and balls enough for quick cues.
void BuildVezeVovEvodeCustom(Scene& scene);

}  // namespace lumo
