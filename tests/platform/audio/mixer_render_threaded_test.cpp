// The audio thread's side of a slot, with the control side holding the slot's lock.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "platform/audio/mixer_core.h"

namespace lumo::audio::detail {
namespace {

using namespace std::chrono_literals;
constexpr int kRate = 48000;
constexpr int kFrames = 256;

struct OneSlot {
    MixerCore core;
    std::shared_ptr<AudioClip> clip =
        AudioClip::Create("half", 1, kRate, std::vector<float>(4800, 0.5f));

    OneSlot() {
        core.maxSources = 1;
        core.slots = std::make_unique<Slot[]>(1);
        Control& c = Slot0().control;
        c.state = SlotState::Live;
        c.generation = 1;
        c.clip = clip;
        c.data = clip->PlaybackData(kRate);
        Slot0().active.store(true);
    }
    Slot& Slot0() { return core.slots[0]; }
    void Play() {
        std::lock_guard lock(Slot0().mutex);
        Control& c = Slot0().control;
        ++c.seq;
        c.pending.start = StartKind::Now;
        c.pending.end = EndKind::Clear;
    }
};

// Holds a mutex on its own thread until released.
class Holder {
public:
    explicit Holder(std::mutex& m)
        : thread_([this, &m] {
              std::lock_guard lock(m);
              held_.set_value();
              release_.get_future().wait();
          }) {
        held_.get_future().wait();
    }
    void Release() {
        if (!released_) release_.set_value();
        released_ = true;
        thread_.join();
    }
    ~Holder() {
        if (!released_) Release();
    }

private:
    std::promise<void> held_;
    std::promise<void> release_;
    bool released_ = false;
    std::thread thread_;
};

bool Silent(const std::vector<float>& out) {
    for (float s : out) {
        if (s != 0.0f) return false;
    }
    return true;
}

TEST(MixerRenderThreaded, RendersOnWhileTheControlSideHoldsTheSlot) {
    OneSlot s;
    std::vector<float> out(kFrames * 2, 0.0f);
    RenderSlot(s.core, s.Slot0(), out.data(), kFrames, 0, 1.0f);  // an idle render first
    s.Play();

    Holder holder(s.Slot0().mutex);
    auto render = std::async(std::launch::async, [&] {
        RenderSlot(s.core, s.Slot0(), out.data(), kFrames, kFrames, 1.0f);
    });
    const bool returned = render.wait_for(2s) == std::future_status::ready;
    holder.Release();
    render.wait();
    ASSERT_TRUE(returned) << "the audio thread waited for the control side";
    // The start waited for the slot: nothing played, nothing was published.
    EXPECT_TRUE(Silent(out));
    {
        std::lock_guard lock(s.Slot0().mutex);
        EXPECT_FALSE(s.Slot0().control.pub.playing);
        EXPECT_EQ(s.Slot0().control.pub.appliedSeq, 0u);
    }

    // The next render takes the start and publishes it.
    std::fill(out.begin(), out.end(), 0.0f);
    RenderSlot(s.core, s.Slot0(), out.data(), kFrames, 2 * kFrames, 1.0f);
    EXPECT_FALSE(Silent(out));
    std::lock_guard lock(s.Slot0().mutex);
    EXPECT_TRUE(s.Slot0().control.pub.playing);
    EXPECT_EQ(s.Slot0().control.pub.appliedSeq, 1u);
    EXPECT_EQ(s.Slot0().control.pub.frame, 3 * kFrames);
}

TEST(MixerRenderThreaded, AReusedSlotGetsNothingOfTheOldVoice) {
    OneSlot s;
    std::vector<float> out(kFrames * 2, 0.0f);
    s.Play();
    RenderSlot(s.core, s.Slot0(), out.data(), kFrames, 0, 1.0f);
    {
        // The source is destroyed and the slot taken by a new one between two renders.
        std::lock_guard lock(s.Slot0().mutex);
        Control& c = s.Slot0().control;
        c = Control{};
        c.state = SlotState::Live;
        c.generation = 2;
    }
    {
        Holder holder(s.Slot0().mutex);
        auto render = std::async(std::launch::async, [&] {
            RenderSlot(s.core, s.Slot0(), out.data(), kFrames, kFrames, 1.0f);
        });
        const bool returned = render.wait_for(2s) == std::future_status::ready;
        holder.Release();
        render.wait();
        ASSERT_TRUE(returned) << "the audio thread waited for the control side";
    }
    // The render that could not look published nothing into the new source; the next one
    // starts the new source from silence.
    {
        std::lock_guard lock(s.Slot0().mutex);
        EXPECT_EQ(s.Slot0().control.state, SlotState::Live);
        EXPECT_FALSE(s.Slot0().control.pub.playing);
        EXPECT_EQ(s.Slot0().control.pub.frame, 0);
    }
    std::fill(out.begin(), out.end(), 0.0f);
    RenderSlot(s.core, s.Slot0(), out.data(), kFrames, 2 * kFrames, 1.0f);
    EXPECT_TRUE(Silent(out));
    std::lock_guard lock(s.Slot0().mutex);
    EXPECT_FALSE(s.Slot0().control.pub.playing);
    EXPECT_EQ(s.Slot0().control.pub.frame, 3 * kFrames);
}

}  // namespace
}  // namespace lumo::audio::detail
