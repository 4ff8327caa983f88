/*
 * Stores the beats with an infinity appended, so the head index still points at a readable slot
 * when none remain.
 */
#include "timing/beat_queue.h"

#include "platform/log/log.h"

namespace lumo {

BeatQueue::BeatQueue(std::vector<float> beats) : beats_(std::move(beats)) {
    beats_.push_back(kEmpty);
}

std::vector<float> BeatQueue::ToArray() const {
    return std::vector<float>(begin(), end());
}

void BeatQueue::ReportEmpty() {
    log::Error("The queue is empty");
}

}  // namespace lumo
