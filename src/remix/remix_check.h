#pragma once
// The remix checker behind `lumo check`: everything that would stop a remix from playing,
// found without playing it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumo::remix {

struct CheckReport {
    std::vector<std::string> problems;  // each a sentence for the remix's author
    std::vector<std::string> warnings;  // playable, but probably not what was meant
    bool playable = false;
    std::string stage;
    float bpm = 0;
    double lengthSeconds = 0;
    size_t targets = 0;  // the presses the remix asks for
};

CheckReport CheckRemix(const std::filesystem::path& path);

// Prints the report and gives the process's exit code: 0 playable, 1 not.
int RunCheck(const std::filesystem::path& path);

}  // namespace lumo::remix
