/*
 * Takes a source from the audio system when built and gives it back when destroyed, so the system
 * must outlive the component.
 */
#include "platform/audio/audio_source_component.h"

namespace lumo {

AudioSourceComponent::AudioSourceComponent(audio::AudioSystem& system)
    : system_(&system), source_(system.CreateSource()) {}

AudioSourceComponent::~AudioSourceComponent() {
    if (source_.IsValid()) system_->DestroySource(source_);
}

}  // namespace lumo
