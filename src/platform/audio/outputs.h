#pragma once
// The outputs that drive a mixer in real time. Destroying one stops its rendering before the
// destructor returns.

#include <memory>
#include <string>

#include "platform/audio/audio.h"

namespace lumo::audio::detail {

class Output {
public:
    virtual ~Output() = default;
};

// The SDL sound device; null (and why in `error`) when none opens.
std::unique_ptr<Output> OpenSdlOutput(Mixer& mixer, OutputClock& clock,
                                      const AudioConfiguration& config, std::string* error);
// Renders buffers on its own thread at the pace of a device, into nothing.
std::unique_ptr<Output> OpenNullOutput(Mixer& mixer, OutputClock& clock,
                                       const AudioConfiguration& config);

}  // namespace lumo::audio::detail
