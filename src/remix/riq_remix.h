#pragma once
// The remix document: its speed, where beat 0 lies in the song, the music volume and the timed
// events that the stage interpreters turn into cues.

#include "platform/json/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

struct Entity {
    float beat = 0;
    float length = 0;
    std::string dataModel;
    JsonValue dynamicData;  // an object (null when the document had none)

    bool StartsWith(std::string_view prefix) const { return dataModel.starts_with(prefix); }
    // The parameter as a JSON boolean or string; nullopt when it is missing or of another type.
    std::optional<bool> BoolParameter(std::string_view key) const;
    std::optional<std::string> StringParameter(std::string_view key) const;
};

struct RiqRemix {
    float bpm = 0;
    std::vector<Entity> entities;
    float firstBeatOffset = 0;
    float musicVolume = 0;
};

namespace remix {

inline constexpr std::string_view kCaption = "vfx/display closed captions";
inline constexpr std::string_view kToggleInputs = "gameManager/toggle inputs";
inline constexpr std::string_view kEventEscape = "event::";

// Parses a document. Keys other than the document's are ignored and a missing key leaves its
// field at 0 or empty, but a key of the wrong JSON type, a number that does not fit a float
// and an entity that is not an object are refused: each problem is added to `problems`
// (when given) and nullopt comes back if there was any.
std::optional<RiqRemix> ParseRemix(std::string_view text, std::vector<std::string>* problems);

// A caption whose text starts with the escape stands for the event it names, with no
// parameters. True when `entity` was rewritten.
bool ResolveEventEscape(Entity& entity);

inline constexpr std::string_view kNail = "vezozeDera/nail";
inline constexpr std::string_view kStartInterval = "vezozeDera/start interval";

// By beat; at equal beats start intervals come first; otherwise document order is kept.
std::vector<Entity> SortedEntities(const std::vector<Entity>& entities);

// The stage a remix belongs to, from its first stage-specific entity in beat order (start
// intervals first at a beat): the fixed stage's custom scene name.
enum class RemixStage : int { VezozeDera = 0, DozederAdadovi = 1, VezeVovEvode = 2 };
RemixStage StageOf(const std::vector<Entity>& sorted);
std::string_view StageName(RemixStage stage);

}  // namespace remix
}  // namespace lumo
