/*
 * Holds the progress record's small ordered containers and turns the record into JSON and back.
 * Writing appends members to one string in a fixed order. Reading parses the text into a tree,
 * then a RecordReader checks the members one at a time and copies the good ones into a record that
 * starts from its defaults. Whether the caller passes a reset list decides if a bad member ends
 * the read or is merely noted.
 */
#include "progress/save_data.h"

#include "platform/json/json.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace lumo {

// --- VerdictMap, StageSet

const VerdictMap::Entry* VerdictMap::Find(Stage stage) const {
    // The pointer returned refers into entries_, so a Set that appends or an Erase can leave it
    // dangling; use it at once, as Get does.
    for (const Entry& entry : entries_) {
        if (entry.first == stage) return &entry;
    }
    return nullptr;
}

std::optional<Verdict> VerdictMap::Get(Stage stage) const {
    const Entry* entry = Find(stage);
    // An absent stage gives an empty result, which callers can tell apart from a stored
    // Verdict::TryAgain.
    if (!entry) return std::nullopt;
    return entry->second;
}

void VerdictMap::Set(Stage stage, Verdict verdict) {
    for (Entry& entry : entries_) {
        if (entry.first == stage) {
            entry.second = verdict;
            return;
        }
    }
    entries_.emplace_back(stage, verdict);
}

bool VerdictMap::Erase(Stage stage) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& entry) { return entry.first == stage; });
    if (it == entries_.end()) return false;
    // Later entries move up and keep their order, which matters because the defaulted equality
    // compares the entries in sequence.
    entries_.erase(it);
    return true;
}

bool StageSet::Contains(Stage stage) const {
    return std::find(stages_.begin(), stages_.end(), stage) != stages_.end();
}

bool StageSet::Add(Stage stage) {
    // This check keeps the stages unique, which is why Remove can stop after erasing one match.
    if (Contains(stage)) return false;
    stages_.push_back(stage);
    return true;
}

bool StageSet::Remove(Stage stage) {
    auto it = std::find(stages_.begin(), stages_.end(), stage);
    if (it == stages_.end()) return false;
    stages_.erase(it);
    return true;
}

// --- Writing

namespace {

int32_t Value(Stage stage) {
    return static_cast<int32_t>(stage);
}
int32_t Value(Verdict verdict) {
    return static_cast<int32_t>(verdict);
}
const char* Bool(bool value) {
    return value ? "true" : "false";
}

}  // namespace

// Doubled braces in the format strings come out as single ones. A default record starts
// {"version":0,"menuX":0,"menuY":0,"highScores":{},"completeTutorials":[] and goes on with the
// flags. A member added here needs a matching read in SaveDataFromJson, or it is lost on loading.
std::string SaveDataToJson(const SaveData& data) {
    std::string out = fmt::format("{{\"version\":{},\"menuX\":{},\"menuY\":{},\"highScores\":{{",
                                  data.version, data.menuX, data.menuY);
    bool first = true;
    for (const auto& [stage, verdict] : data.highScores) {
        // Stage names are plain identifiers: nothing to escape.
        out += fmt::format("{}\"{}\":{}", first ? "" : ",", StageName(stage), Value(verdict));
        first = false;
    }
    out += "},\"completeTutorials\":[";
    // Set again for the second list; after a non-empty highScores it is false, and the array would
    // open with a comma.
    first = true;
    for (Stage stage : data.completeTutorials) {
        out += fmt::format("{}{}", first ? "" : ",", Value(stage));
        first = false;
    }
    out += fmt::format(
        "],\"introComplete\":{},\"demoComplete\":{},\"fullResults\":{},\"demoBest\":{}}}",
        Bool(data.introComplete), Bool(data.demoComplete), Bool(data.fullResults),
        Value(data.demoBest));
    return out;
}

// --- Reading

namespace {

// Writes to a caller's field only after the value has passed its checks, so a refused member
// leaves the field as it was. Without a reset list the first refusal sets failed_ for good; with
// one, failed_ stays false and the paths gather in the list. Both pointers are borrowed and may be
// null.
class RecordReader {
public:
    RecordReader(std::string* error, std::vector<std::string>* reset)
        : error_(error), reset_(reset) {}

    bool Failed() const { return failed_; }

    void Int(const JsonValue& root, const char* name, int32_t& out) {
        const JsonValue* value = root.Find(name);
        if (!value) return;
        int32_t read = out;
        if (ToInt(*value, name, name, read)) out = read;
    }

    // True when `out` was read; otherwise the failure is noted.
    bool ToInt(const JsonValue& value, std::string_view path, std::string_view what, int32_t& out) {
        if (value.kind != JsonValue::Kind::Number || !value.isInteger) {
            return Refuse(path, fmt::format("{} is not an integer", what));
        }
        // Compared before the cast, so 2147483648 is refused instead of being cut down to another
        // 32-bit number.
        if (value.integer < std::numeric_limits<int32_t>::min() ||
            value.integer > std::numeric_limits<int32_t>::max()) {
            return Refuse(path, fmt::format("{} is out of range", what));
        }
        out = static_cast<int32_t>(value.integer);
        return true;
    }

    bool ToVerdict(const JsonValue& value, std::string_view path, Verdict& out) {
        int32_t raw = 0;
        if (!ToInt(value, path, path, raw)) return false;
        // Fitting in 32 bits is not enough: the number must also name a verdict, or it is refused
        // under the same path.
        std::optional<Verdict> verdict = VerdictFromInt(raw);
        if (!verdict) return Refuse(path, fmt::format("{} is not a verdict: {}", path, raw));
        out = *verdict;
        return true;
    }

    void Bool(const JsonValue& root, const char* name, bool& out) {
        const JsonValue* value = root.Find(name);
        if (!value) return;
        if (value->kind != JsonValue::Kind::Bool) {
            Refuse(name, fmt::format("{} is not true or false", name));
            return;
        }
        out = value->boolean;
    }

    void HighScores(const JsonValue& root, VerdictMap& out) {
        const JsonValue* value = root.Find("highScores");
        if (!value) return;
        if (value->kind != JsonValue::Kind::Object) {
            Refuse("highScores", "highScores is not an object");
            return;
        }
        for (const auto& [name, member] : value->members) {
            // In a strict read this ends the loop on the pass after a refusal; in a lenient read
            // failed_ stays false and the remaining entries are still tried.
            if (failed_) return;
            std::string path = fmt::format("highScores.{}", name);
            std::optional<Stage> stage = StageFromName(name);
            if (!stage) {
                Refuse(path, fmt::format("highScores names an unknown stage: {}", name));
                continue;
            }
            // Just a place to read into. If the value is refused the stage gets no entry at all,
            // and SaveStore::FillMissingStages can then supply one.
            Verdict verdict = Verdict::TryAgain;
            if (ToVerdict(member, path, verdict)) out.Set(*stage, verdict);
        }
    }

    void Tutorials(const JsonValue& root, StageSet& out) {
        const JsonValue* value = root.Find("completeTutorials");
        if (!value) return;
        if (value->kind != JsonValue::Kind::Array) {
            Refuse("completeTutorials", "completeTutorials is not an array");
            return;
        }
        for (const JsonValue& item : value->items) {
            if (failed_) return;
            int32_t raw = 0;
            // Items share one path, so two bad items in a lenient read give two reasons in the
            // error text but one reset entry.
            if (!ToInt(item, "completeTutorials", "completeTutorials item", raw)) continue;
            std::optional<Stage> stage = StageFromInt(raw);
            if (!stage) {
                Refuse("completeTutorials",
                       fmt::format("completeTutorials holds an unknown stage: {}", raw));
                continue;
            }
            // A stage number that appears twice in the array is dropped the second time by Add.
            out.Add(*stage);
        }
    }

private:
    // Always false: the member was not read. Strict, the whole read has failed; lenient, the
    // member's path is noted as reset and the read goes on.
    bool Refuse(std::string_view path, std::string message) {
        if (!reset_) {
            // Later refusals leave the text alone, so a strict read reports the first thing that
            // was wrong.
            if (error_ && !failed_) *error_ = std::move(message);
            failed_ = true;
            return false;
        }
        if (error_) {
            if (!error_->empty()) *error_ += "; ";
            *error_ += message;
        }
        if (std::find(reset_->begin(), reset_->end(), path) == reset_->end()) {
            reset_->emplace_back(path);
        }
        return false;
    }

    std::string* error_;
    std::vector<std::string>* reset_;
    bool failed_ = false;
};

}  // namespace

std::optional<SaveData> SaveDataFromJson(std::string_view json, std::string* error,
                                         std::vector<std::string>* reset) {
    auto refuse = [&](std::string message) -> std::optional<SaveData> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    std::string reason;
    std::optional<JsonValue> root = ParseJson(json, &reason);
    if (!root) return refuse(fmt::format("not JSON: {}", reason));
    if (root->kind != JsonValue::Kind::Object) return refuse("not a JSON object");
    // A lenient read appends its reasons with "; ", so text left from an earlier call would be
    // joined to them. A strict read overwrites instead, and on success leaves the string
    // untouched.
    if (error && reset) error->clear();
    // Each member is read on its own, so a lenient read keeps every good one.
    RecordReader reader(error, reset);
    SaveData data;
    reader.Int(*root, "version", data.version);
    reader.Int(*root, "menuX", data.menuX);
    reader.Int(*root, "menuY", data.menuY);
    reader.HighScores(*root, data.highScores);
    reader.Tutorials(*root, data.completeTutorials);
    reader.Bool(*root, "introComplete", data.introComplete);
    reader.Bool(*root, "demoComplete", data.demoComplete);
    reader.Bool(*root, "fullResults", data.fullResults);
    // Handled here because the reader has no by-name method for a single verdict; ToVerdict
    // expects a member that has already been found.
    if (const JsonValue* demoBest = root->Find("demoBest")) {
        Verdict best = data.demoBest;
        if (reader.ToVerdict(*demoBest, "demoBest", best)) data.demoBest = best;
    }
    // Reached with a failure in strict reads alone; the partly filled record is thrown away, so
    // callers get a whole record or none.
    if (reader.Failed()) return std::nullopt;
    return data;
}

}  // namespace lumo
