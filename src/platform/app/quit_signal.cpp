#include "platform/app/quit_signal.h"

#include <atomic>
#include <csignal>

#include <signal.h>

namespace lumo::quit_signal {
namespace {

// A signal handler can only leave a mark where the frame loop looks; lock-free, so it is
// safe to set there.
std::atomic<bool> received{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnSignal(int) {
    received.store(true, std::memory_order_relaxed);
}

}  // namespace

void Install() {
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    // One-shot: the next signal has its default effect.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

bool Received() {
    return received.load(std::memory_order_relaxed);
}

}  // namespace lumo::quit_signal
