#pragma once
// A component that owns one audio source of the app's audio system and destroys it with
// itself, so a source lives exactly as long as the scene object that holds it.

#include "platform/audio/audio.h"
#include "platform/scene/component.h"

namespace lumo {

class AudioSourceComponent : public Component {
public:
    explicit AudioSourceComponent(audio::AudioSystem& system);
    ~AudioSourceComponent() override;

    // The handle (copies are fine; they go dead with this component).
    const audio::AudioSource& Source() const { return source_; }

private:
    audio::AudioSystem* system_;
    audio::AudioSource source_;
};

}  // namespace lumo
