#pragma once
// LumoSoundLoader: loads a sound file from a local path when it starts (on a worker thread, so
// a large file does not stall a frame) and attaches a LumoSound for it to its own object.
// The path is outside input: anything that is not a regular readable file is refused with a
// message.

#include "platform/audio/audio.h"
#include "platform/routine/routine.h"
#include "platform/scene/scene.h"

#include <memory>
#include <string>

namespace lumo {

class LumoSoundLoader : public Component {
public:
    LumoSoundLoader() = default;
    explicit LumoSoundLoader(std::string path) : path(std::move(path)) {}

    void Start() override;

    // Full local path of a WAV (or Ogg Vorbis) file.
    std::string path;

private:
    StepRoutine Load();
};

// A file decoded into a clip on a worker thread; a step routine can wait for it.
class ClipLoadOperation : public AsyncOperation {
public:
    // Starts loading at once; a non-empty `name` renames the clip.
    static std::shared_ptr<ClipLoadOperation> Start(std::string path, std::string name = {});

    // Once done: the clip, or null and the reason.
    std::shared_ptr<audio::AudioClip> Clip() const { return clip_; }
    const std::string& Error() const { return error_; }

private:
    std::shared_ptr<audio::AudioClip> clip_;
    std::string error_;
};

}  // namespace lumo
