#pragma once
// The results scenes, registered under their SceneKey names.

namespace lumo {

class App;
class Scene;

// The workshop stage's results.
void BuildVezozeDeraJudgement(Scene& scene);
// The birdhouse stage's results.
void BuildVezeVovEvodeJudgement(Scene& scene);
void RegisterVezeVovEvodeResults(App& app);
// The bay stage's results.
void BuildDozederAdadoviJudgement(Scene& scene);
void RegisterDozederAdadoviResults(App& app);

void RegisterResultsScenes(App& app);

}  // namespace lumo
