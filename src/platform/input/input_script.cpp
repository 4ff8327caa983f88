/*
 * Turns input script text into blocks of timed events and plays them into an InputState. Parse
 * cuts the text into lines and words, and ParseAction or ParseAxis append events to the block
 * opened last. The player works on one block at a time: Arm waits for the block's scene and builds
 * two sorted index lists, one for seconds and one for beats, which NextEventTime and Deliver then
 * scan from their cursors. Both of these call Arm first, so either may come first in a frame. When
 * a block has no events left, Deliver moves on to the next within the same call.
 */
#include "platform/input/input_script.h"

#include "platform/input/device_events.h"
#include "platform/log/log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace lumo {

namespace {

// Splits at spaces, tabs and carriage returns, so files with CRLF line ends parse the same. No
// returned word is empty, which Parse relies on when it looks at the first character of an offset.
// The words are views into the given line and are valid only as long as its text.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// from_chars does not accept a leading plus, so it is removed first to let offsets like "+0.02"
// through. The whole word must be a finite number: "1.5x", "inf" and "nan" all give nullopt.
std::optional<double> Number(std::string_view text) {
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Returns false so that a parser can report and leave in one statement; a null `error` just drops
// the message.
bool Fail(std::string* error, int line, const std::string& what) {
    if (error) *error = "line " + std::to_string(line) + ": " + what;
    return false;
}

// Parses "axis <JoyAxisN> <value>" into one event.
bool ParseAxis(const std::vector<std::string_view>& w, size_t at, ScriptEvent base,
               std::vector<ScriptEvent>& out, std::string* error) {
    // `at` is the index of the word "axis": 2 after "at <seconds>", 3 after a beat with an offset.
    // Nothing may follow the value.
    if (w.size() != at + 3) return Fail(error, base.line, "expected axis <JoyAxisN> <value>");
    auto axis = InputState::AxisIndex(w[at + 1]);
    if (!axis) return Fail(error, base.line, "unknown axis '" + std::string(w[at + 1]) + "'");
    // Read as a float, so a recorded value comes back bit for bit.
    std::string_view text = w[at + 2];
    float value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (ec != std::errc() || ptr != text.data() + text.size() || !(value >= -1 && value <= 1)) {
        return Fail(error, base.line, "expected an axis value from -1 to 1");
    }
    base.axis = *axis;
    base.value = value;
    base.down = false;
    out.push_back(base);
    return true;
}

// Parses "<down|up|tap> <Key>" into one or two events, or an axis line into one.
bool ParseAction(const std::vector<std::string_view>& w, size_t at, ScriptEvent base,
                 std::vector<ScriptEvent>& out, std::string* error) {
    if (w.size() > at && w[at] == "axis") return ParseAxis(w, at, base, out, error);
    if (w.size() < at + 2) return Fail(error, base.line, "expected <down|up|tap> <Key>");
    // A press may carry what its device and its judging said of it, as name-value pairs.
    for (size_t k = at + 2; k < w.size(); k += 2) {
        if (w[at] != "down") return Fail(error, base.line, "expected <down|up|tap> <Key>");
        if (k + 1 >= w.size()) {
            return Fail(error, base.line, "expected a value after '" + std::string(w[k]) + "'");
        }
        auto value = Number(w[k + 1]);
        // An age below 0 means none was given yet, so a second "age" on the line falls through to
        // the "unexpected" error, as does a second "judged".
        if (w[k] == "age" && base.age < 0) {
            if (!value || *value < 0) return Fail(error, base.line, "expected age <seconds> >= 0");
            base.age = *value;
        } else if (w[k] == "judged" && !base.judged) {
            if (!value) return Fail(error, base.line, "expected judged <second>");
            base.judged = *value;
        } else {
            return Fail(error, base.line, "unexpected '" + std::string(w[k]) + "'");
        }
    }
    auto key = ParseKeyName(w[at + 1]);
    if (!key) return Fail(error, base.line, "unknown key '" + std::string(w[at + 1]) + "'");
    base.key = *key;
    std::string_view action = w[at];
    if (action == "down" || action == "up") {
        base.down = action == "down";
        out.push_back(base);
        return true;
    }
    if (action == "tap") {
        base.down = true;
        out.push_back(base);
        base.down = false;
        if (base.timing == ScriptEvent::Timing::Seconds) {
            base.at += InputScript::kTapSeconds;
        } else {
            // A beat event's `at` counts beats, so the tap's length goes into the offset, which is
            // in seconds. "beat 4 -0.02 tap" goes down 0.02 s before beat 4 and up 0.03 s after
            // it.
            base.offset += InputScript::kTapSeconds;
        }
        out.push_back(base);
        return true;
    }
    return Fail(error, base.line, "unknown action '" + std::string(action) + "'");
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string* error) {
    InputScript script;
    // The unnamed first block takes the events that come before any scene line, so blocks.back()
    // is valid from the start.
    script.blocks.emplace_back();
    // Editors on some systems start UTF-8 text with a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int lineNumber = 0;
    size_t pos = 0;
    // The test is <= so that a last line without a newline is read and the end is still reached:
    // for "a\nb" (size 3) pos goes 0, 2, 4. Text ending in a newline gives one more empty line,
    // which is skipped.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        auto w = Words(line);
        if (w.empty()) continue;
        ScriptEvent base;
        base.line = lineNumber;
        if (w[0] == "scene") {
            if (w.size() != 2) {
                Fail(error, lineNumber, "expected scene <SceneName>");
                return std::nullopt;
            }
            script.blocks.push_back(ScriptBlock{std::string(w[1]), {}});
            continue;
        }
        if (w[0] == "at") {
            auto seconds = w.size() > 1 ? Number(w[1]) : std::nullopt;
            if (!seconds || *seconds < 0) {
                Fail(error, lineNumber, "expected at <seconds> with seconds >= 0");
                return std::nullopt;
            }
            base.at = *seconds;
            if (!ParseAction(w, 2, base, script.blocks.back().events, error)) return std::nullopt;
            continue;
        }
        if (w[0] == "beat") {
            auto beat = w.size() > 1 ? Number(w[1]) : std::nullopt;
            if (!beat) {
                Fail(error, lineNumber, "expected beat <b> [<+-seconds>] <down|up|tap> <Key>");
                return std::nullopt;
            }
            base.timing = ScriptEvent::Timing::Beat;
            base.at = *beat;
            size_t next = 2;
            // Only a leading sign marks the word as an offset; without one it is taken as the
            // action.
            if (w.size() > 2 && (w[2][0] == '+' || w[2][0] == '-')) {
                auto offset = Number(w[2]);
                if (!offset) {
                    Fail(error, lineNumber, "bad offset '" + std::string(w[2]) + "'");
                    return std::nullopt;
                }
                base.offset = *offset;
                next = 3;
            }
            if (!ParseAction(w, next, base, script.blocks.back().events, error)) {
                return std::nullopt;
            }
            continue;
        }
        Fail(error, lineNumber, "unknown command '" + std::string(w[0]) + "'");
        return std::nullopt;
    }
    // An unnamed block without events is dropped. A script with no scene lines and no events then
    // has no blocks, and its player is finished at once. Empty named blocks stay and still wait
    // for their scene.
    if (script.blocks.front().events.empty()) script.blocks.erase(script.blocks.begin());
    return script;
}

InputScriptPlayer::InputScriptPlayer(InputScript script) : script_(std::move(script)) {}

// Does nothing while a block is armed. A named block needs a load time other than the one armed
// last, so two blocks in a row for the same scene play in two activations: if the first armed at
// load time 3.0, the second waits until the scene reports another.
void InputScriptPlayer::Arm(const ActiveScene& scene) {
    if (armed_ || Finished()) return;
    const ScriptBlock& block = script_.blocks[block_];
    if (block.scene.empty()) {
        blockStart_ = 0;
        armedLoadTime_ = -1;
    } else if (scene.name == block.scene && scene.loadTime >= 0 &&
               scene.loadTime != armedLoadTime_) {
        blockStart_ = scene.loadTime;
        armedLoadTime_ = scene.loadTime;
    } else {
        return;
    }
    armed_ = true;
    delivered_.assign(block.events.size(), false);
    left_ = block.events.size();
    bySeconds_.clear();
    byBeat_.clear();
    minBeatOffset_ = 0;
    for (size_t i = 0; i < block.events.size(); ++i) {
        const ScriptEvent& e = block.events[i];
        if (e.timing == ScriptEvent::Timing::Seconds) {
            bySeconds_.push_back(i);
        } else {
            // The first beat event sets the minimum, so a block whose offsets are all positive
            // gets a positive bound rather than 0.
            minBeatOffset_ = byBeat_.empty() ? e.offset : std::min(minBeatOffset_, e.offset);
            byBeat_.push_back(i);
        }
    }
    auto earlier = [&](size_t a, size_t b) { return block.events[a].at < block.events[b].at; };
    // The lists hold indices into block.events, and the stable sort keeps script order among equal
    // values. Beats are ordered without their offsets, so their real times can be slightly out of
    // order, which the scans allow for through minBeatOffset_.
    std::stable_sort(bySeconds_.begin(), bySeconds_.end(), earlier);
    std::stable_sort(byBeat_.begin(), byBeat_.end(), earlier);
    secondsCursor_ = 0;
    beatCursor_ = 0;
}

std::optional<double> InputScriptPlayer::EventTime(const ScriptEvent& e) const {
    if (e.timing == ScriptEvent::Timing::Seconds) return blockStart_ + e.at;
    if (!beatClock_) return std::nullopt;
    return beatClock_->FrameTimeOfBeat(e.at, e.offset);
}

// Moves each cursor over the leading run of delivered events only. Offsets can make a later beat
// due before an earlier one, so delivered events may remain beyond beatCursor_; the scans check
// delivered_ for those.
void InputScriptPlayer::SkipDelivered() {
    while (secondsCursor_ < bySeconds_.size() && delivered_[bySeconds_[secondsCursor_]])
        ++secondsCursor_;
    while (beatCursor_ < byBeat_.size() && delivered_[byBeat_[beatCursor_]])
        ++beatCursor_;
}

std::optional<double> InputScriptPlayer::NextEventTime(const ActiveScene& scene) {
    Arm(scene);
    if (!armed_ || Finished()) return std::nullopt;
    const ScriptBlock& block = script_.blocks[block_];
    std::optional<double> best;
    if (secondsCursor_ < bySeconds_.size())
        best = EventTime(block.events[bySeconds_[secondsCursor_]]);
    // The first beat is not always the earliest. With a smallest offset of -0.1, a beat at 10.0 s
    // without offset leaves room for a later one at 9.9 s, so the scan goes on; a next beat at
    // 10.5 s could be followed by nothing before 10.4 s, and it stops.
    for (size_t k = beatCursor_; k < byBeat_.size(); ++k) {
        if (delivered_[byBeat_[k]]) continue;
        const ScriptEvent& e = block.events[byBeat_[k]];
        auto t = EventTime(e);
        if (!t) break;  // no music: no beat has a time yet
        if (!best || *t < *best) best = t;
        // Later beats come no earlier than this one with the block's smallest offset.
        if (*t - e.offset + minBeatOffset_ >= *best) break;
    }
    return best;
}

void InputScriptPlayer::Deliver(const ActiveScene& scene, double now, InputState& input) {
    Arm(scene);
    while (armed_ && !Finished()) {
        const ScriptBlock& block = script_.blocks[block_];
        // A changed load time means the armed scene is gone. Setting left_ to 0 drops its
        // remaining events: the scans below collect nothing and the block counts as finished, so
        // the next one can arm for the new scene in this same call.
        if (!block.scene.empty() && scene.loadTime != armedLoadTime_) {
            log::Warning("Input script: scene {0} ended with {1} scripted events left", block.scene,
                         left_);
            left_ = 0;
        }
        // Everything due, in time order (script order among equal times); a small tolerance
        // absorbs rounding between the frame clock and the music clock.
        due_.clear();
        const double limit = now + 1e-9;
        for (size_t k = secondsCursor_; k < bySeconds_.size() && left_ > 0; ++k) {
            const size_t i = bySeconds_[k];
            if (delivered_[i]) continue;
            const double t = blockStart_ + block.events[i].at;
            if (t > limit) break;
            due_.emplace_back(t, i);
        }
        for (size_t k = beatCursor_; k < byBeat_.size() && left_ > 0; ++k) {
            const size_t i = byBeat_[k];
            if (delivered_[i]) continue;
            const ScriptEvent& e = block.events[i];
            auto t = EventTime(e);
            if (!t) break;
            if (*t <= limit) {
                // A beat that is not due ends the scan only if no later beat could be due even
                // with the smallest offset.
                due_.emplace_back(*t, i);
            } else if (*t - e.offset + minBeatOffset_ > limit) {
                break;
            }
        }
        // The pairs compare by time, then by index in the block, so a plain sort gives script
        // order at equal times.
        std::sort(due_.begin(), due_.end());
        for (const auto& [t, i] : due_) {
            const ScriptEvent& e = block.events[i];
            if (e.axis > 0) {
                input.SetAxis(e.axis, e.value);
            } else if (e.down) {
                if (e.age >= 0) {
                    // Stamped as the device did, so the press is judged at its own time.
                    const auto ms = static_cast<uint32_t>(std::lround(e.age * 1000));
                    // The age is rounded to whole milliseconds, so 0.0126 s stamps the press 13 ms
                    // before the current tick count. The unsigned subtraction wraps around just as
                    // a 32-bit tick counter does.
                    input.Press(e.key, DeviceEvents::Ticks() - ms, e.judged);
                } else {
                    input.Press(e.key, std::nullopt, e.judged);
                }
            } else {
                input.Release(e.key);
            }
            delivered_[i] = true;
            --left_;
        }
        SkipDelivered();
        if (left_ > 0) return;
        // armedLoadTime_ keeps its value here, which is what makes a following block for the same
        // scene wait for a fresh activation. If Arm finds no match, armed_ stays false and the
        // loop ends.
        ++block_;
        armed_ = false;
        Arm(scene);
    }
}

}  // namespace lumo
