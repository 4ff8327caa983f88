/*
 * Holds preferences in memory as int, float or string values and stores them as one JSON object.
 * Load either fills the map or leaves it empty, in which case the getters return the caller's
 * defaults. A corrupt file is moved aside so that a later Save can write a new one; if it can't be
 * read or moved, saving is blocked so that its contents aren't overwritten. Setters and deletions
 * change memory only, and nothing reaches the disk until Save.
 */
#include "platform/prefs/prefs.h"

#include "platform/files/files.h"
#include "platform/log/log.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>

namespace lumo {
namespace {

using Json = nlohmann::json;

// Far more than any real preferences file; a larger one is not ours.
constexpr size_t kMaxFileBytes = 1 << 20;

// The double whose shortest text is the float's shortest text, so 0.8f is written as 0.8 and
// reads back as exactly 0.8f.
double Widen(float value) {
    char text[32];
    // Widening 0.8f directly would give about 0.800000012. Printing it as "0.8" and parsing that
    // as a double gives 0.8. to_chars adds no terminator, so the parse is bounded by printed.ptr.
    auto printed = std::to_chars(text, text + sizeof text, value);
    double wide = value;
    std::from_chars(text, printed.ptr, wide);
    return wide;
}

std::string LocalStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct, unlike localtime, whose shared buffer other threads
    // could overwrite.
    localtime_r(&now, &local);
    char text[32];
    size_t length = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return std::string(text, length);
}

// Reads a JSON object, or explains why the text is not one.
std::optional<Json> ParseObject(const std::string& text, std::string& reason) {
    Json json;
    try {
        // Parse errors surface as exceptions; they are caught here so that Load deals only with a
        // reason.
        json = Json::parse(text);
    } catch (const Json::exception& e) {
        reason = e.what();
        return std::nullopt;
    }
    // A bare number or an array is valid JSON too, but has no keys to load.
    if (!json.is_object()) {
        reason = "not a JSON object";
        return std::nullopt;
    }
    return json;
}

}  // namespace

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) {}

bool Prefs::Load() {
    // Each load starts afresh: unsaved changes are dropped and an earlier block on saving is
    // lifted.
    values_.clear();
    problem_ = Problem::None;
    savingBlocked_ = false;
    // Left by a save that died before its rename; the file itself is whole.
    files::RemoveStaleTemps(file_);
    const files::EntryKind kind = files::KindOf(file_);
    if (kind == files::EntryKind::Missing) {
        // A missing file counts as no problem: problem_ stays None and saving remains allowed.
        return false;
    }
    std::string reason;
    // Stays empty for an entry that isn't a regular file, an oversized file or a failed parse. All
    // three then go through the same keep-aside step below.
    std::optional<Json> json;
    if (kind != files::EntryKind::Regular) {
        // Never opened: a FIFO would block, and a link may point anywhere.
        reason = "not a regular file";
    } else if (auto size = files::FileSize(file_); size && *size > kMaxFileBytes) {
        reason = fmt::format("larger than {} bytes", kMaxFileBytes);
    } else if (auto text = files::ReadFile(file_, &reason, kMaxFileBytes)) {
        json = ParseObject(*text, reason);
    } else {
        // The contents may be perfectly good when only the read failed, so the file is neither
        // moved nor overwritten.
        problem_ = Problem::Unreadable;
        savingBlocked_ = true;
        log::Error(
            "Could not read preferences file {0} ({1}); using defaults and leaving the file as "
            "it is: settings will not be saved this session",
            file_.string(), reason);
        return false;
    }
    if (!json) {
        if (auto aside = KeepAside()) {
            // The original path is now free, so saving stays allowed.
            problem_ = Problem::KeptAside;
            log::Warning("Preferences file {0} is corrupt ({1}); kept it as {2}, using defaults",
                         file_.string(), reason, aside->string());
        } else {
            problem_ = Problem::Unreadable;
            savingBlocked_ = true;
            log::Error(
                "Preferences file {0} is corrupt ({1}) and could not be kept aside; using "
                "defaults, settings will not be saved this session",
                file_.string(), reason);
        }
        return false;
    }
    for (const auto& [key, value] : json->items()) {
        // Must come before the is_number_integer test, which is also true for unsigned values.
        // Read as int64_t, a number above that type's range would wrap and could pass the range
        // check.
        if (value.is_number_unsigned()) {
            // 2147483647 is stored; 2147483648 falls through to the warning.
            if (value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())) {
                values_[key] = value.get<int>();
                continue;
            }
        } else if (value.is_number_integer()) {
            int64_t number = value.get<int64_t>();
            if (number >= std::numeric_limits<int>::min() &&
                number <= std::numeric_limits<int>::max()) {
                values_[key] = static_cast<int>(number);
                continue;
            }
        } else if (value.is_number_float()) {
            double number = value.get<double>();
            // 1e300 is valid JSON but exceeds the float range, so it is skipped rather than
            // narrowed.
            if (std::fabs(number) <= std::numeric_limits<float>::max()) {
                // The number's spelling decides its type: 1.0 loads as a float and 1 as an int.
                // The library writes whole doubles with ".0", so a saved float comes back as a
                // float.
                values_[key] = static_cast<float>(number);
                continue;
            }
        } else if (value.is_string()) {
            values_[key] = value.get<std::string>();
            continue;
        }
        // Reached by booleans, null, arrays, objects and out-of-range numbers. The key isn't in
        // the map, so the next Save writes the file without it.
        log::Warning("Preference {0} in {1} has an unsupported value and was skipped", key,
                     file_.string());
    }
    return true;
}

std::optional<std::filesystem::path> Prefs::KeepAside() {
    const std::string base = file_.filename().string() + ".corrupt-" + LocalStamp();
    std::filesystem::path aside = file_.parent_path() / base;
    // Two corrupt files within one second must not meet under one name.
    for (int n = 1; files::Exists(aside) && n < 1000; ++n) {
        aside = file_.parent_path() / fmt::format("{}-{}", base, n);
    }
    std::string error;
    if (!files::Move(file_, aside, &error)) {
        log::Error("Could not keep the corrupt preferences file {0} aside: {1}", file_.string(),
                   error);
        return std::nullopt;
    }
    return aside;
}

bool Prefs::Save() {
    // Guards a file that Load could neither read nor move aside. The block lasts until another
    // Load clears it.
    if (savingBlocked_) {
        log::Warning("Not saving preferences to {0}: the file there could not be read",
                     file_.string());
        return false;
    }
    Json json = Json::object();
    for (const auto& [key, value] : values_) {
        if (const int* number = std::get_if<int>(&value)) {
            json[key] = *number;
        } else if (const float* real = std::get_if<float>(&value)) {
            // Doubles are what the library prints, so the float is converted through its shortest
            // text first.
            json[key] = Widen(*real);
        } else {
            json[key] = std::get<std::string>(value);
        }
    }
    // Bad UTF-8 in a string becomes U+FFFD instead of failing the whole file.
    std::string text = json.dump(4, ' ', false, Json::error_handler_t::replace) + "\n";
    std::string error;
    // A bare file name has an empty parent path, so the current directory is used instead.
    if (!files::CreateDirectories(file_.parent_path().empty() ? "." : file_.parent_path(),
                                  &error) ||
        !files::WriteAtomic(file_, text, &error)) {
        log::Error("Could not save preferences to {0}: {1}", file_.string(), error);
        return false;
    }
    return true;
}

int Prefs::GetInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return def;
    }
    // Types are not converted: a key held as a float gives def here, just as an int does in
    // GetFloat.
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : def;
}

float Prefs::GetFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return def;
    }
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : def;
}

std::string Prefs::GetString(std::string_view key, std::string def) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return def;
    }
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : def;
}

void Prefs::SetInt(std::string_view key, int value) {
    // Replaces the old value together with its type, so a key can change from string to int.
    values_.insert_or_assign(std::string(key), value);
}

void Prefs::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity; the library would write null, which Load skips. Any earlier
    // value under the key is kept.
    if (!std::isfinite(value)) {
        log::Warning("Preference {0} not stored: {1} is not a finite number", key, value);
        return;
    }
    values_.insert_or_assign(std::string(key), value);
}

void Prefs::SetString(std::string_view key, std::string value) {
    values_.insert_or_assign(std::string(key), std::move(value));
}

bool Prefs::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Prefs::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    // Deleting an absent key does nothing.
    if (it != values_.end()) {
        values_.erase(it);
    }
}

void Prefs::DeleteAll() {
    // The file keeps its contents until the next Save, and a block on saving stays in force.
    values_.clear();
}

}  // namespace lumo
