#pragma once
// The player's persistent preferences: ints, floats and strings by key, kept as one JSON object
// in a file. Main thread only (no locking).

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace lumo {

class Prefs {
public:
    explicit Prefs(std::filesystem::path file);

    // What the last Load found wrong with the file.
    enum class Problem : int32_t {
        None = 0,
        KeptAside = 1,   // not JSON, or not a regular file: renamed, defaults in use
        Unreadable = 2,  // could not be read (permissions...): left alone, saving is off
    };

    // Replaces the values in memory with the file's. False when there is no file (the defaults
    // apply) or it cannot be used: a file that is not a JSON object, and anything in its place
    // that is not a regular file (a symlink, a FIFO, a folder), is renamed to
    // "<name>.corrupt-<YYYYmmdd-HHMMSS>" with a warning, so no later Save overwrites it, and
    // the store starts empty. A file that cannot be read, or renamed, is left as it is and
    // Save refuses from then on: writing defaults over it would lose the player's settings.
    // Values of a type the store does not hold are skipped with a warning; the others are kept.
    bool Load();
    // Writes all values atomically; false (and an error logged) when that fails or saving is
    // off.
    bool Save();
    Problem LoadProblem() const { return problem_; }
    bool SavingBlocked() const { return savingBlocked_; }

    // A missing key, or one holding another type, gives `def`: an int stored as a float is not
    // an int.
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0) const;
    std::string GetString(std::string_view key, std::string def = "") const;
    void SetInt(std::string_view key, int value);
    // JSON has no NaN or infinity: such a value is refused with a warning.
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    const std::filesystem::path& File() const { return file_; }

private:
    using Value = std::variant<int, float, std::string>;

    // Renames the file out of the way of later saves; the new name, or nullopt on failure.
    std::optional<std::filesystem::path> KeepAside();

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    Problem problem_ = Problem::None;
    bool savingBlocked_ = false;
};

}  // namespace lumo
