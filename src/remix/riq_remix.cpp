/*
 * Turns the text of a remix document into typed events and answers questions about them.
 * ParseRemix checks the fields it knows and returns either a whole remix or nothing. The helpers
 * then work on its entities: SortedEntities puts them in playing order, StageOf reads the stage
 * from that order, and ResolveEventEscape rewrites a caption that stands for another event.
 */
#include "remix/riq_remix.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumo {

// The kind is checked first because an event without parameters holds a null value, not an object.
// Nothing is converted: the string "true" is not a boolean and gives nullopt.
std::optional<bool> Entity::BoolParameter(std::string_view key) const {
    const JsonValue* v =
        dynamicData.kind == JsonValue::Kind::Object ? dynamicData.Find(key) : nullptr;
    if (v == nullptr || v->kind != JsonValue::Kind::Bool) return std::nullopt;
    return v->boolean;
}

std::optional<std::string> Entity::StringParameter(std::string_view key) const {
    const JsonValue* v =
        dynamicData.kind == JsonValue::Kind::Object ? dynamicData.Find(key) : nullptr;
    if (v == nullptr || v->kind != JsonValue::Kind::String) return std::nullopt;
    return v->text;
}

namespace remix {

namespace {

// A finite number that a float holds; anything else is a problem of the document.
bool ReadFloat(const JsonValue& object, std::string_view key, std::string_view where, float& out,
               std::vector<std::string>& problems) {
    const JsonValue* v = object.Find(key);
    // A missing key counts as success and leaves `out` at the default its owner gave it.
    if (v == nullptr) return true;
    if (v->kind != JsonValue::Kind::Number) {
        problems.push_back(fmt::format("{0}\"{1}\" must be a number", where, key));
        return false;
    }
    // Must precede the cast, since converting a double outside the float range is undefined. 1e39
    // is finite as a double but above the float maximum of about 3.4e38, so it is refused.
    if (!std::isfinite(v->number) || std::fabs(v->number) > std::numeric_limits<float>::max()) {
        problems.push_back(fmt::format("{0}\"{1}\" is out of range", where, key));
        return false;
    }
    out = static_cast<float>(v->number);
    return true;
}

}  // namespace

std::optional<RiqRemix> ParseRemix(std::string_view text, std::vector<std::string>* problems) {
    // Collected apart from `problems`, which may already hold entries from the caller; success
    // depends on this document alone.
    std::vector<std::string> found;
    std::string error;
    std::optional<JsonValue> root = ParseJson(text, &error);
    if (!root) {
        if (problems) problems->push_back("remix.json is not valid JSON: " + error);
        return std::nullopt;
    }
    if (root->kind != JsonValue::Kind::Object) {
        if (problems) problems->push_back("remix.json must hold one JSON object");
        return std::nullopt;
    }
    RiqRemix remix;
    // The results of ReadFloat can be ignored here: a failure has left an entry in `found`, which
    // refuses the document at the end.
    ReadFloat(*root, "bpm", "", remix.bpm, found);
    ReadFloat(*root, "firstBeatOffset", "", remix.firstBeatOffset, found);
    ReadFloat(*root, "musicVolume", "", remix.musicVolume, found);
    if (const JsonValue* list = root->Find("entities")) {
        if (list->kind != JsonValue::Kind::Array) {
            found.push_back("\"entities\" must be an array");
        } else {
            remix.entities.reserve(list->items.size());
            for (size_t i = 0; i < list->items.size(); ++i) {
                const JsonValue& item = list->items[i];
                // Entities are numbered from 0 in document order, so the first one is reported as
                // "entity 0: ".
                const std::string where = fmt::format("entity {0}: ", i);
                if (item.kind != JsonValue::Kind::Object) {
                    found.push_back(where + "must be a JSON object");
                    // The loop goes on after a bad entity, so one pass reports the problems of
                    // those after it as well.
                    continue;
                }
                Entity e;
                ReadFloat(item, "beat", where, e.beat, found);
                ReadFloat(item, "length", where, e.length, found);
                if (const JsonValue* m = item.Find("dataModel")) {
                    if (m->kind == JsonValue::Kind::String) {
                        e.dataModel = m->text;
                    } else {
                        found.push_back(where + "\"dataModel\" must be a string");
                    }
                }
                if (const JsonValue* d = item.Find("dynamicData")) {
                    if (d->kind == JsonValue::Kind::Object) {
                        // An explicit null is accepted and treated like a missing key.
                        e.dynamicData = *d;
                    } else if (d->kind != JsonValue::Kind::Null) {
                        found.push_back(where + "\"dynamicData\" must be an object");
                    }
                }
                remix.entities.push_back(std::move(e));
            }
        }
    }
    if (!found.empty()) {
        if (problems) problems->insert(problems->end(), found.begin(), found.end());
        return std::nullopt;
    }
    return remix;
}

bool ResolveEventEscape(Entity& entity) {
    if (entity.dataModel != kCaption) return false;
    std::optional<std::string> text = entity.StringParameter("text1");
    if (!text || !text->starts_with(kEventEscape)) return false;
    // With the text "event::gameManager/toggle inputs" the seven characters of the escape are cut
    // and the model becomes "gameManager/toggle inputs".
    entity.dataModel = text->substr(kEventEscape.size());
    // The caption's own parameters are dropped. The value is made an empty object, so later
    // lookups find no key.
    entity.dynamicData = JsonValue{};
    entity.dynamicData.kind = JsonValue::Kind::Object;
    return true;
}

std::vector<Entity> SortedEntities(const std::vector<Entity>& entities) {
    std::vector<Entity> sorted = entities;
    // With a nail and then a start interval both at beat 4, the interval moves ahead; two nails at
    // beat 4 keep their document order, which needs the stable sort. The beats must not be NaN, or
    // the ordering breaks down; ParseRemix lets none through.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entity& a, const Entity& b) {
        if (a.beat != b.beat) return a.beat < b.beat;
        return a.dataModel == kStartInterval && b.dataModel != kStartInterval;
    });
    return sorted;
}

// With a "dozederAdadovi/" event at beat 2 and a nail at beat 8, the stage is DozederAdadovi.
// Captions and other shared events are passed over, and a remix with no deciding event, even an
// empty one, falls back to VezozeDera.
RemixStage StageOf(const std::vector<Entity>& sorted) {
    for (const Entity& e : sorted) {
        if (e.dataModel == kNail || e.dataModel == kStartInterval) return RemixStage::VezozeDera;
        if (e.StartsWith("vezeVovEvode/")) return RemixStage::VezeVovEvode;
        if (e.StartsWith("dozederAdadovi/")) return RemixStage::DozederAdadovi;
    }
    return RemixStage::VezozeDera;
}

std::string_view StageName(RemixStage stage) {
    switch (stage) {
        case RemixStage::DozederAdadovi:
            return "Dozeder Adadovi";
        case RemixStage::VezeVovEvode:
            return "Veze vov Evode";
        case RemixStage::VezozeDera:
            break;
    }
    return "Vezoze Dera";
}

}  // namespace remix
}  // namespace lumo
