#pragma once
// RiqLoader: present in every custom scene. When created it reads the archive named by the
// process-wide path, sets the scene's music clock from the document, makes the song the
// scene's music and starts the scene's interpreter. Any failure is logged and nothing starts.
//
// The song is decoded straight from memory: no scratch file is written, so neither a second
// running game nor a planted link in the cache folder can clobber or redirect it.

#include "platform/routine/routine.h"
#include "platform/scene/scene.h"
#include "remix/riq_remix.h"
#include "scenes/flow/flow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumo {

class JukeboxScript;
class LumoSound;
namespace audio {
class AudioClip;
}

class RiqLoader : public Component {
public:
    // The archive to play; set by the start-up sequence, survives scene changes. Main thread.
    static std::string path;

    struct Data {
        JukeboxScript* jukebox = nullptr;
        SceneObject* game = nullptr;
        SceneKey scene = SceneKey::Invalid;
    };

    RiqLoader() = default;
    explicit RiqLoader(Data data);

    // Loads the archive when the path ends in ".riq" (exactly); otherwise nothing.
    void Load(const std::string& path);
    void LoadArchive(const std::string& path);
    // Decodes the song and, once it is the scene's music, starts the interpreter.
    StepRoutine GetOggAudioClip(std::shared_ptr<const std::vector<uint8_t>> bytes);

    RiqRemix remix;
    Ref<JukeboxScript> jukebox;
    SceneObject* game = nullptr;
    SceneKey scene = SceneKey::Invalid;
    // The song's sound once loaded (null before and on failure).
    LumoSound* song = nullptr;
    // The document was read and the music clock set.
    bool loaded = false;

    void Awake() override;

private:
    std::string url_;
};

}  // namespace lumo
