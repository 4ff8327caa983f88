/*
 * Gives each thread its own random engine, seeded once on first use.
 */
#include "stages/dozeder_adadovi/choice.h"

namespace lumo::dozeder_adadovi {

std::mt19937& PickEngine() {
    thread_local std::mt19937 engine{std::random_device{}()};
    return engine;
}

}  // namespace lumo::dozeder_adadovi
