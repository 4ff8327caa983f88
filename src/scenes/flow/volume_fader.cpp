/*
 * Passes fades on to a LumoSound on the same object, dropping writes while there is none. Awake
 * does not call Fader::Awake, whose SetFade(1) would overwrite the sound's current fade.
 */
#include "scenes/flow/volume_fader.h"

#include "engine/lumo_sound.h"

namespace lumo {

float VolumeFader::Fade() const {
    return lumoSound != nullptr ? lumoSound->Fade() : 1.0f;
}

void VolumeFader::SetFade(float value) {
    if (lumoSound != nullptr) lumoSound->SetFade(value);
}

void VolumeFader::Awake() {
    lumoSound = Object()->GetComponent<LumoSound>();
}

}  // namespace lumo
