#pragma once
// VolumeFader: fades the LumoSound on its own object through the sound's fade. Unlike other
// faders it leaves the sound's fade as it is when created.

#include "scenes/flow/fader.h"

namespace lumo {

class LumoSound;

class VolumeFader : public Fader {
public:
    // The sound's fade; 1 while it has no sound.
    float Fade() const override;
    void SetFade(float value) override;

    // The LumoSound on the same object, found when created.
    LumoSound* lumoSound = nullptr;

    void Awake() override;
};

}  // namespace lumo
