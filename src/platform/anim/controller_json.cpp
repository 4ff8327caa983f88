// Reading animation controllers from JSON. Every error names where in the document it is, so a
// hand-written file can be fixed from the log line alone.

#include "platform/anim/animator_controller.h"
#include "platform/anim/state_hash.h"
#include "platform/log/log.h"
#include "platform/math/math.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace lumo {

namespace {

using Json = nlohmann::json;

// Carries a finished message from the point of failure up to ParseAnimatorController, which logs
// it. It does not derive from std::exception, so a handler for that type would not catch it.
struct ControllerError {
    std::string message;
};

// An empty location stands for the top of the document and adds no prefix. Being noreturn, it can
// end a function that returns a value without a return after it.
[[noreturn]] void Fail(const std::string& where, std::string_view what) {
    throw ControllerError{where.empty() ? std::string(what) : fmt::format("{0}: {1}", where, what)};
}

// Fields starting with "//" are comments and ignored; any other unknown field is a typo.
void CheckFields(const Json& object, const std::string& where,
                 std::initializer_list<std::string_view> allowed) {
    for (const auto& [key, value] : object.items()) {
        // With a start position of 0, rfind can match only at the very beginning, so the test
        // means "starts with //".
        if (key.rfind("//", 0) == 0) {
            continue;
        }
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            Fail(where, fmt::format("unknown field \"{0}\"", key));
        }
    }
}

// The caller works out the condition; returning the same value lets a read be chained onto the
// check, as ReadString does.
const Json& Expect(const Json& value, bool ok, const std::string& where, std::string_view what) {
    if (!ok) {
        Fail(where, fmt::format("expected {0}", what));
    }
    return value;
}

float ReadNumber(const Json& value, const std::string& where) {
    Expect(value, value.is_number(), where, "a number");
    double v = value.get<double>();
    if (!std::isfinite(v)) {
        Fail(where, "expected a finite number");
    }
    return static_cast<float>(v);
}

std::string ReadString(const Json& value, const std::string& where) {
    return Expect(value, value.is_string(), where, "a string").get<std::string>();
}

bool ReadBool(const Json& value, const std::string& where) {
    Expect(value, value.is_boolean(), where, "true or false");
    return value.get<bool>();
}

// Field and Index build the locations used in messages: Index("layers", 0) gives "layers[0]", and
// Field of that with "states" gives "layers[0].states".
std::string Field(const std::string& where, std::string_view name) {
    return where.empty() ? std::string(name) : fmt::format("{0}.{1}", where, name);
}

std::string Index(const std::string& where, size_t i) {
    return fmt::format("{0}[{1}]", where, i);
}

AnimValue ReadColor(const Json& value, const std::string& where) {
    // Alpha starts at 1, so a three-number array is opaque: [1, 0.5, 0] becomes {1, 0.5, 0, 1}.
    AnimValue out{0, 0, 0, 1};
    if (value.is_string()) {
        // A string that does not parse as a colour falls through to the Fail at the end, the same
        // as a value of the wrong type.
        if (auto c = ParseHexColor(value.get<std::string>()))
            return AnimValue{c->r, c->g, c->b, c->a};
    } else if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        for (size_t i = 0; i < value.size(); ++i) {
            out[i] = ReadNumber(value[i], Index(where, i));
        }
        return out;
    }
    Fail(where, "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)] from 0 to 1");
}

struct PropertyName {
    std::string_view name;
    AnimProperty property;
};

// The spellings accepted in a curve's "property". ReadProperty's error message lists the same
// names by hand, so a change here needs one there.
constexpr PropertyName kProperties[] = {
    {"position", AnimProperty::Position},    {"position.x", AnimProperty::PositionX},
    {"position.y", AnimProperty::PositionY}, {"rotation", AnimProperty::Rotation},
    {"scale", AnimProperty::Scale},          {"scale.x", AnimProperty::ScaleX},
    {"scale.y", AnimProperty::ScaleY},       {"color", AnimProperty::Color},
    {"alpha", AnimProperty::Alpha},          {"sprite", AnimProperty::Sprite},
    {"active", AnimProperty::Active},        {"order", AnimProperty::Order},
};

AnimProperty ReadProperty(const Json& value, const std::string& where) {
    std::string name = ReadString(value, where);
    for (const auto& p : kProperties) {
        if (p.name == name) {
            return p.property;
        }
    }
    Fail(where, fmt::format("unknown property \"{0}\" (position, position.x, position.y, "
                            "rotation, scale, scale.x, scale.y, color, alpha, sprite, active, "
                            "order)",
                            name));
}

KeyInterpolation ReadInterpolation(const Json& value, const std::string& where) {
    std::string name = ReadString(value, where);
    if (name == "linear") {
        return KeyInterpolation::Linear;
    }
    if (name == "step") {
        return KeyInterpolation::Step;
    }
    if (name == "ease") {
        return KeyInterpolation::Ease;
    }
    if (name == "hold") {
        return KeyInterpolation::Hold;
    }
    Fail(where, fmt::format("unknown interpolation \"{0}\" (linear, step, ease, hold)", name));
}

// Walks the document from the top and appends to out_, whose clips, paths and sprites grow as
// curves are met; references between them are stored as indices into those lists. An error throws
// out of the walk and leaves out_ partly filled, so the caller must discard it. The maps mirror
// the lists in out_, so a reader belongs to one controller and one Read.
class ControllerReader {
public:
    explicit ControllerReader(AnimatorController& out) : out_(out) {}

    void Read(const Json& root) {
        Expect(root, root.is_object(), "", "an object with \"layers\" at the top");
        CheckFields(root, "", {"layers", "clips"});
        // Shared clips are read before the layers because states look them up by name. Optional
        // fields are tested with contains first, since [] on a const Json requires the key to
        // exist.
        if (root.contains("clips")) {
            ReadSharedClips(root["clips"]);
        }
        if (!root.contains("layers")) {
            Fail("", "missing \"layers\"");
        }
        const Json& layers = root["layers"];
        Expect(layers, layers.is_array() && !layers.empty(), "layers", "a non-empty array");
        for (size_t i = 0; i < layers.size(); ++i) {
            ReadLayer(layers[i], Index("layers", i), i);
        }
    }

private:
    void ReadSharedClips(const Json& clips) {
        Expect(clips, clips.is_object(), "clips", "an object of named clips");
        for (const auto& [name, clip] : clips.items()) {
            // Clip names are free-form, so CheckFields cannot be used here and its rule for
            // comments is applied by hand.
            if (name.rfind("//", 0) == 0) {
                continue;
            }
            // nlohmann::json iterates an object's keys in sorted order, so clip indices follow the
            // names and not their order in the file.
            sharedClips_[name] = ReadClip(clip, Field("clips", name), name);
        }
    }

    void ReadLayer(const Json& json, const std::string& where, size_t index) {
        Expect(json, json.is_object(), where, "an object");
        CheckFields(json, where, {"name", "default", "states"});
        AnimationLayer layer;
        layer.name = json.contains("name") ? ReadString(json["name"], Field(where, "name"))
                                           : fmt::format("Layer {0}", index);
        if (!json.contains("states")) {
            Fail(where, "missing \"states\"");
        }
        const Json& states = json["states"];
        std::string statesWhere = Field(where, "states");
        Expect(states, states.is_array() && !states.empty(), statesWhere, "a non-empty array");

        // Names first, so transitions may point at states written further down.
        for (size_t i = 0; i < states.size(); ++i) {
            std::string stateWhere = Index(statesWhere, i);
            const Json& s = states[i];
            Expect(s, s.is_object(), stateWhere, "an object");
            if (!s.contains("name")) {
                Fail(stateWhere, "missing \"name\"");
            }
            AnimationState state;
            state.name = ReadString(s["name"], Field(stateWhere, "name"));
            if (state.name.empty()) {
                Fail(Field(stateWhere, "name"), "empty state name");
            }
            state.hash = StateHash(state.name);
            // States are found by hash and FindState returns the first match, so a second state
            // with the same hash could never be reached. A name used twice in one layer is caught
            // here as well.
            int clash = layer.FindState(state.hash);
            if (clash >= 0) {
                Fail(Field(stateWhere, "name"),
                     fmt::format("state \"{0}\" has the same hash as \"{1}\" in this layer",
                                 state.name, layer.states[static_cast<size_t>(clash)].name));
            }
            layer.states.push_back(std::move(state));
        }
        // The first pass added exactly one state per array element or threw, so index i means the
        // same state in both lists.
        for (size_t i = 0; i < states.size(); ++i) {
            ReadState(states[i], Index(statesWhere, i), layer, layer.states[i]);
        }
        // The default is looked up by name, so it has to wait until the states exist. Without it,
        // defaultState stays 0, the first state listed.
        if (json.contains("default")) {
            std::string where2 = Field(where, "default");
            layer.defaultState = StateIn(layer, ReadString(json["default"], where2), where2);
        }
        out_.layers.push_back(std::move(layer));
    }

    int StateIn(const AnimationLayer& layer, const std::string& name, const std::string& where) {
        int index = layer.FindState(StateHash(name));
        if (index < 0) {
            Fail(where, fmt::format("no state \"{0}\" in this layer", name));
        }
        return index;
    }

    // The state is an element of layer.states, so nothing may be added to that vector during the
    // call. Fields left out keep the AnimationState defaults: speed 1, no clip and no next state.
    // "name" was read in the first pass and is listed only so that CheckFields accepts it.
    void ReadState(const Json& s, const std::string& where, const AnimationLayer& layer,
                   AnimationState& state) {
        CheckFields(s, where, {"name", "clip", "speed", "on", "next"});
        if (s.contains("speed")) {
            state.speed = ReadNumber(s["speed"], Field(where, "speed"));
        }
        if (s.contains("clip")) {
            const Json& clip = s["clip"];
            std::string clipWhere = Field(where, "clip");
            // A string refers to a shared clip, and states naming the same one get the same index.
            // An object is a clip of the state's own, appended under the state's name and not
            // available to other states by name.
            if (clip.is_string()) {
                std::string name = clip.get<std::string>();
                auto found = sharedClips_.find(name);
                if (found == sharedClips_.end()) {
                    Fail(clipWhere, fmt::format("no clip \"{0}\" under \"clips\"", name));
                }
                state.clip = found->second;
            } else {
                state.clip = ReadClip(clip, clipWhere, state.name);
            }
        }
        if (s.contains("on")) {
            const Json& on = s["on"];
            std::string onWhere = Field(where, "on");
            Expect(on, on.is_object(), onWhere, "an object of trigger: state");
            for (const auto& [trigger, target] : on.items()) {
                std::string targetWhere = Field(onWhere, trigger);
                int index = StateIn(layer, ReadString(target, targetWhere), targetWhere);
                // Only the hash of the trigger's name is kept, so firing a trigger has to use the
                // same StateHash.
                state.triggers.push_back({StateHash(trigger), index});
            }
        }
        if (s.contains("next")) {
            std::string nextWhere = Field(where, "next");
            state.next = StateIn(layer, ReadString(s["next"], nextWhere), nextWhere);
        }
    }

    // Appends the clip to the controller and returns its index, which is what states and
    // sharedClips_ store.
    int ReadClip(const Json& json, const std::string& where, const std::string& name) {
        Expect(json, json.is_object(), where,
               "a clip object or the name of a clip under \"clips\"");
        CheckFields(json, where, {"length", "loop", "curves"});
        AnimationClip clip;
        clip.name = name;
        if (json.contains("loop")) {
            clip.loop = ReadBool(json["loop"], Field(where, "loop"));
        }
        float lastKey = 0;
        if (json.contains("curves")) {
            const Json& curves = json["curves"];
            std::string curvesWhere = Field(where, "curves");
            Expect(curves, curves.is_array(), curvesWhere, "an array");
            for (size_t i = 0; i < curves.size(); ++i) {
                clip.curves.push_back(ReadCurve(curves[i], Index(curvesWhere, i)));
                // ReadCurve guarantees at least one key and times in order, so the last key is the
                // curve's latest. Curves ending at 0.4 and 0.75 give 0.75; a clip without curves
                // gives 0.
                lastKey = std::max(lastKey, clip.curves.back().keys.back().time);
            }
        }
        clip.length = lastKey;
        if (json.contains("length")) {
            std::string lengthWhere = Field(where, "length");
            // An explicit length replaces the one taken from the keys, whether it is longer or
            // shorter than the last key.
            clip.length = ReadNumber(json["length"], lengthWhere);
            if (clip.length < 0) {
                Fail(lengthWhere, "a clip cannot be shorter than 0 seconds");
            }
        }
        out_.clips.push_back(std::move(clip));
        return static_cast<int>(out_.clips.size() - 1);
    }

    AnimationCurve ReadCurve(const Json& json, const std::string& where) {
        Expect(json, json.is_object(), where, "an object");
        CheckFields(json, where, {"path", "property", "keys"});
        AnimationCurve curve;
        std::string path =
            json.contains("path") ? ReadString(json["path"], Field(where, "path")) : std::string();
        // The path and property must be set before the keys are read: ReadValue chooses the
        // value's format by the property and files sprites under the path.
        curve.pathIndex = PathIndex(path);
        if (!json.contains("property")) {
            Fail(where, "missing \"property\"");
        }
        curve.property = ReadProperty(json["property"], Field(where, "property"));
        if (!json.contains("keys")) {
            Fail(where, "missing \"keys\"");
        }
        const Json& keys = json["keys"];
        std::string keysWhere = Field(where, "keys");
        Expect(keys, keys.is_array() && !keys.empty(), keysWhere, "a non-empty array of keys");
        for (size_t i = 0; i < keys.size(); ++i) {
            std::string keyWhere = Index(keysWhere, i);
            curve.keys.push_back(ReadKey(keys[i], keyWhere, curve));
            // Equal times are allowed and make a jump: with keys [0.5, 1] and [0.5, 3], sampling
            // at 0.5 gives 3. Only a step back in time is refused, because Sample searches the
            // keys by binary search.
            if (i > 0 && curve.keys[i].time < curve.keys[i - 1].time) {
                Fail(keyWhere, "keys must be in time order");
            }
        }
        return curve;
    }

    AnimationKey ReadKey(const Json& json, const std::string& where, const AnimationCurve& curve) {
        Expect(json, json.is_array() && (json.size() == 2 || json.size() == 3), where,
               "[time, value] or [time, value, \"linear\"|\"step\"|\"ease\"|\"hold\"]");
        AnimationKey key;
        key.time = ReadNumber(json[0], Index(where, 0));
        if (key.time < 0) {
            Fail(Index(where, 0), "key times start at 0");
        }
        key.value = ReadValue(json[1], Index(where, 1), curve);
        // Without a third element the key keeps AnimationKey's default, Linear.
        if (json.size() == 3) {
            key.interpolation = ReadInterpolation(json[2], Index(where, 2));
        }
        return key;
    }

    AnimValue ReadValue(const Json& v, const std::string& where, const AnimationCurve& curve) {
        // Components that the property does not use stay 0.
        AnimValue out{};
        switch (curve.property) {
            case AnimProperty::Position:
            case AnimProperty::Scale:
                Expect(v, v.is_array() && v.size() == 2, where, "[x, y]");
                out[0] = ReadNumber(v[0], Index(where, 0));
                out[1] = ReadNumber(v[1], Index(where, 1));
                return out;
            case AnimProperty::Color:
                return ReadColor(v, where);
            case AnimProperty::Sprite:
                // The sprite's index travels as a float like other values, and Sample never blends
                // it because Sprite is a stepped property.
                out[0] = static_cast<float>(SpriteIndex(curve.pathIndex, ReadString(v, where)));
                return out;
            case AnimProperty::Active:
                // 0 and 1 are accepted beside true and false. Other numbers, such as 2 or 1.0, go
                // on to ReadBool and fail there.
                if (v.is_number_integer() && (v.get<int64_t>() == 0 || v.get<int64_t>() == 1)) {
                    out[0] = static_cast<float>(v.get<int64_t>());
                    return out;
                }
                out[0] = ReadBool(v, where) ? 1.0f : 0.0f;
                return out;
            case AnimProperty::Order:
                Expect(v, v.is_number_integer(), where, "a whole number");
                // A float holds every whole number up to 1 << 24 = 16777216 exactly; 16777217
                // would already round to its neighbour and change the order.
                if (std::abs(v.get<int64_t>()) > (1 << 24)) {
                    Fail(where, "sorting order out of range");
                }
                out[0] = static_cast<float>(v.get<int64_t>());
                return out;
            // The remaining properties take one number, kept in the first component. That includes
            // position.y and scale.y, whose value is in out[0] and not out[1].
            default:
                out[0] = ReadNumber(v, where);
                return out;
        }
    }

    int PathIndex(const std::string& path) {
        // The list's size is the index a new path would get; emplace ignores it when the path is
        // already known. Paths "", "arm", "" in turn give 0, 1, 0.
        auto [it, added] = pathIndex_.emplace(path, static_cast<int>(out_.paths.size()));
        if (added) {
            out_.paths.push_back(path);
        }
        return it->second;
    }

    int SpriteIndex(int pathIndex, const std::string& sprite) {
        // The key is the pair of path and sprite, so one sprite used on two paths gets two
        // entries, each with its own pathIndex.
        auto [it, added] = spriteIndex_.emplace(std::make_pair(pathIndex, sprite),
                                                static_cast<int>(out_.sprites.size()));
        if (added) {
            out_.sprites.push_back({pathIndex, sprite});
        }
        return it->second;
    }

    AnimatorController& out_;
    std::map<std::string, int> sharedClips_;
    std::map<std::string, int> pathIndex_;
    std::map<std::pair<int, std::string>, int> spriteIndex_;
};

}  // namespace

// Returns either a completely read controller or null. It is writable only in here; callers
// receive it as const, which lets animators share it.
std::shared_ptr<const AnimatorController> ParseAnimatorController(std::string_view json,
                                                                  std::string_view source) {
    auto controller = std::make_shared<AnimatorController>();
    controller->source = std::string(source);
    Json root;
    try {
        root = Json::parse(json.begin(), json.end());
    } catch (const Json::exception& e) {
        // Drop the library's "[json.exception...] " tag; the rest says line and column.
        std::string_view detail = e.what();
        // The view points into the exception's own message, so it is used only inside this
        // handler. If no tag is found, the whole message is logged.
        size_t tag = detail.find("] ");
        if (tag != std::string_view::npos) {
            detail.remove_prefix(tag + 2);
        }
        log::Error("Animation controller {0}: not valid JSON: {1}", source, detail);
        return nullptr;
    }
    try {
        ControllerReader(*controller).Read(root);
    } catch (const ControllerError& e) {
        log::Error("Animation controller {0}: {1}", source, e.message);
        // Returning null also releases the partly filled controller.
        return nullptr;
    }
    return controller;
}

std::shared_ptr<const AnimatorController> LoadAnimatorController(const std::string& file) {
    // Binary mode passes the bytes on unchanged, without newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log::Error("Animation controller {0}: {1}", file, "cannot open the file");
        return nullptr;
    }
    std::ostringstream text;
    // An empty file leaves the text empty, which then fails as JSON and gives null like other
    // malformed input.
    text << in.rdbuf();
    if (in.bad()) {
        log::Error("Animation controller {0}: {1}", file, "cannot read the file");
        return nullptr;
    }
    // The file name doubles as the source, so messages about the content name the file too.
    return ParseAnimatorController(text.str(), file);
}

}  // namespace lumo
