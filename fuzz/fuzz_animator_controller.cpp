// The animation-controller reader on arbitrary JSON: a controller or nullptr, never a crash.
#include "platform/anim/animator_controller.h"
#include "platform/log/log.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lumo::log::SetTerminal(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto controller = lumo::ParseAnimatorController(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    (void)controller;
    return 0;
}
