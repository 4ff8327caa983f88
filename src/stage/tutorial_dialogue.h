#pragma once
// TutorialDialogue: what a generic tutorial driver says around one exercise. An empty line is
// not said at all (no box, no wait).

#include <string>

namespace lumo {

struct TutorialDialogue {
    std::string intro;     // before the first attempt
    std::string reminder;  // after each failed attempt
    std::string success;   // after the successful attempt
};

}  // namespace lumo
