// The score syntax of the asset build's audio renderer: a score or diagnostics, never a crash.
#include "score_render/score.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    lumo::score::ParseResult result = lumo::score::ParseScore(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.score");
    (void)result;
    return 0;
}
