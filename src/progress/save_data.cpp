#include "progress/save_data.h"

#include "platform/json/json.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace lumo {


// --- VerdictMap, StageSet

const VerdictMap::Entry* VerdictMap::Find(Stage stage) const {
    for (const Entry& entry : entries_) {
        if (entry.first == stage) return &entry;
    }
    return nullptr;
}

std::optional<Verdict> VerdictMap::Get(Stage stage) const {
    const Entry* entry = Find(stage);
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
    entries_.erase(it);
    return true;
}

bool StageSet::Contains(Stage stage) const {
    return std::find(stages_.begin(), stages_.end(), stage) != stages_.end();
}

bool StageSet::Add(Stage stage) {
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

class RecordReader {
public:
    explicit RecordReader(std::string* error) : error_(error) {}

    bool Fail(std::string message) {
        if (error_) *error_ = std::move(message);
        return false;
    }

    bool Int(const JsonValue& root, const char* name, int32_t& out) {
        const JsonValue* value = root.Find(name);
        if (!value) return true;
        return ToInt(*value, name, out);
    }

    bool ToInt(const JsonValue& value, std::string_view what, int32_t& out) {
        if (value.kind != JsonValue::Kind::Number || !value.isInteger) {
            return Fail(fmt::format("{} is not an integer", what));
        }
        if (value.integer < std::numeric_limits<int32_t>::min() ||
            value.integer > std::numeric_limits<int32_t>::max()) {
            return Fail(fmt::format("{} is out of range", what));
        }
        out = static_cast<int32_t>(value.integer);
        return true;
    }

    bool ToVerdict(const JsonValue& value, std::string_view what, Verdict& out) {
        int32_t raw = 0;
        if (!ToInt(value, what, raw)) return false;
        std::optional<Verdict> verdict = VerdictFromInt(raw);
        if (!verdict) return Fail(fmt::format("{} is not a verdict: {}", what, raw));
        out = *verdict;
        return true;
    }

    bool Bool(const JsonValue& root, const char* name, bool& out) {
        const JsonValue* value = root.Find(name);
        if (!value) return true;
        if (value->kind != JsonValue::Kind::Bool) {
            return Fail(fmt::format("{} is not true or false", name));
        }
        out = value->boolean;
        return true;
    }

    bool HighScores(const JsonValue& root, VerdictMap& out) {
        const JsonValue* value = root.Find("highScores");
        if (!value) return true;
        if (value->kind != JsonValue::Kind::Object) return Fail("highScores is not an object");
        for (const auto& [name, member] : value->members) {
            std::optional<Stage> stage = StageFromName(name);
            if (!stage) return Fail(fmt::format("highScores names an unknown stage: {}", name));
            Verdict verdict = Verdict::TryAgain;
            if (!ToVerdict(member, fmt::format("highScores.{}", name), verdict)) return false;
            out.Set(*stage, verdict);
        }
        return true;
    }

    bool Tutorials(const JsonValue& root, StageSet& out) {
        const JsonValue* value = root.Find("completeTutorials");
        if (!value) return true;
        if (value->kind != JsonValue::Kind::Array) return Fail("completeTutorials is not an array");
        for (const JsonValue& item : value->items) {
            int32_t raw = 0;
            if (!ToInt(item, "completeTutorials item", raw)) return false;
            std::optional<Stage> stage = StageFromInt(raw);
            if (!stage)
                return Fail(fmt::format("completeTutorials holds an unknown stage: {}", raw));
            out.Add(*stage);
        }
        return true;
    }

private:
    std::string* error_;
};

}  // namespace

std::optional<SaveData> SaveDataFromJson(std::string_view json, std::string* error) {
    std::string reason;
    std::optional<JsonValue> root = ParseJson(json, &reason);
    RecordReader reader(error);
    if (!root) {
        reader.Fail(fmt::format("not JSON: {}", reason));
        return std::nullopt;
    }
    if (root->kind != JsonValue::Kind::Object) {
        reader.Fail("not a JSON object");
        return std::nullopt;
    }
    SaveData data;
    const JsonValue* demoBest = root->Find("demoBest");
    bool ok = reader.Int(*root, "version", data.version) &&
              reader.Int(*root, "menuX", data.menuX) && reader.Int(*root, "menuY", data.menuY) &&
              reader.HighScores(*root, data.highScores) &&
              reader.Tutorials(*root, data.completeTutorials) &&
              reader.Bool(*root, "introComplete", data.introComplete) &&
              reader.Bool(*root, "demoComplete", data.demoComplete) &&
              reader.Bool(*root, "fullResults", data.fullResults) &&
              (!demoBest || reader.ToVerdict(*demoBest, "demoBest", data.demoBest));
    if (!ok) return std::nullopt;
    return data;
}

}  // namespace lumo
