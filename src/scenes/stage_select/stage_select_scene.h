#pragma once
// The StageSelect scene: the cork board with its 5 x 4 places for level cards.

#include "scenes/flow/scene_key.h"

#include <array>
#include <string>

namespace lumo {

class App;
class Scene;

// One place of the grid. A card opens its title card when that scene exists, else its stage;
// a card whose scenes are both missing stays locked (it is not on the board).
struct LevelCardDef {
    SceneKey stage = SceneKey::Invalid;  // Invalid: an empty place
    SceneKey title = SceneKey::Invalid;
    std::string name;     // shown on the card
    std::string picture;  // sprite name
    bool alpha = false;
    bool opensWebsite = false;
};

struct StageSelectLayout {
    std::array<LevelCardDef, 20> cards;
};

// The game's board: the three stages and the crowdfunding card along the top row.
StageSelectLayout DefaultStageSelectLayout();
// The address the crowdfunding card opens.
inline constexpr const char* kPromoUrl = "https://lumo-game.example/back-us";

void BuildStageSelect(Scene& scene, const StageSelectLayout& layout);
void BuildStageSelect(Scene& scene);
void RegisterStageSelectScene(App& app);

}  // namespace lumo
