#pragma once
// SaveData: the player's progress record and its JSON form.

#include "progress/progress_keys.h"
#include "progress/verdict.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumo {

// Stage to best verdict, kept in insertion order (the order the file lists them in).
class VerdictMap {
public:
    using Entry = std::pair<Stage, Verdict>;

    bool Contains(Stage stage) const { return Find(stage) != nullptr; }
    std::optional<Verdict> Get(Stage stage) const;
    // Replaces the verdict of a stage in place, or appends the stage.
    void Set(Stage stage, Verdict verdict);
    bool Erase(Stage stage);
    size_t Size() const { return entries_.size(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    bool operator==(const VerdictMap&) const = default;

private:
    const Entry* Find(Stage stage) const;
    std::vector<Entry> entries_;
};

// A set of stages in insertion order.
class StageSet {
public:
    bool Contains(Stage stage) const;
    // False when the stage was already in the set.
    bool Add(Stage stage);
    bool Remove(Stage stage);
    size_t Size() const { return stages_.size(); }
    auto begin() const { return stages_.begin(); }
    auto end() const { return stages_.end(); }
    bool operator==(const StageSet&) const = default;

private:
    std::vector<Stage> stages_;
};

struct SaveData {
    int32_t version = 0;  // nothing sets another value yet
    int32_t menuX = 0;    // stage-select cursor
    int32_t menuY = 0;
    VerdictMap highScores;                 // best verdict per stage
    StageSet completeTutorials;            // title cards passed: their tutorial may be skipped
    bool introComplete = false;            // the stage select's introduction was shown
    bool demoComplete = false;             // all three stages have had a passing best
    bool fullResults = false;              // a complete run without almosts and misses was played
    Verdict demoBest = Verdict::TryAgain;  // best lowest verdict of a complete run

    bool operator==(const SaveData&) const = default;
};

// One line, members in field order, stages of highScores by name, everything else as integers
// and booleans.
std::string SaveDataToJson(const SaveData& data);

// Reads the JSON form back. Members may be missing (they keep their initial values) and
// unknown members are ignored, but a member of the wrong type, a number out of range, an
// unknown stage or a verdict outside the enumeration refuses the whole record, with the
// reason in `error`.
//
// With `reset`, only text that is not a JSON object refuses the record: a bad member keeps its
// initial value (a bad highScores entry or completeTutorials item is left out) and its path
// ("introComplete", "highScores.VezozeDera", ...) is added to `reset`, the reasons joined in
// `error`.
std::optional<SaveData> SaveDataFromJson(std::string_view json, std::string* error = nullptr,
                                         std::vector<std::string>* reset = nullptr);

}  // namespace lumo
