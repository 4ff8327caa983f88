/*
 * Loads a sound by its path under the assets folder and turns the loader's error text into a log
 * line.
 */
#include "platform/audio/audio.h"
#include "platform/files/files.h"
#include "platform/log/log.h"

namespace lumo::audio {

std::shared_ptr<AudioClip> LoadClipAsset(std::string_view relative) {
    std::string error;
    auto clip = LoadClipFile(files::AssetPath(relative), &error);
    if (!clip) log::Error("Cannot load sound {0}: {1}", relative, error);
    return clip;
}

}  // namespace lumo::audio
