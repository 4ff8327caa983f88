/*
 * Carries a remix from its archive to a running scene in two stages. On Awake the archive is read,
 * the document parsed and the music clock set, all at once; a routine then waits a frame, decodes
 * the song, hands it to the clock and calls BeginRemix on the game object's interpreter. That
 * order matters, because the interpreter may read the parsed remix and the clock's music as soon
 * as it begins.
 */
#include "remix/riq_loader.h"

#include "engine/engine.h"
#include "platform/audio/audio.h"
#include "platform/log/log.h"
#include "remix/remix_interpreter.h"
#include "remix/riq_archive.h"
#include "timing/timing.h"

#include <utility>

namespace lumo {

std::string RiqLoader::path;

RiqLoader::RiqLoader(Data data) : jukebox(data.jukebox), game(data.game), scene(data.scene) {}

void RiqLoader::Awake() {
    Load(path);
}

void RiqLoader::Load(const std::string& archivePath) {
    // An empty path fails this test too, so a scene opened without a remix loads nothing and logs
    // nothing.
    if (!remix::IsRemixPath(archivePath)) return;
    LoadArchive(archivePath);
}

void RiqLoader::LoadArchive(const std::string& archivePath) {
    std::string error;
    std::optional<remix::RemixArchive> archive = remix::ReadRemixArchive(archivePath, &error);
    if (!archive) {
        log::Error("Cannot open remix {0}: {1}", archivePath, error);
        return;
    }
    if (!archive->document) {
        log::Error("Remix {0} has no remix.json", archivePath);
        return;
    }
    std::vector<std::string> problems;
    std::optional<RiqRemix> parsed = remix::ParseRemix(*archive->document, &problems);
    if (!parsed) {
        for (const std::string& p : problems)
            log::Error("Remix {0}: {1}", archivePath, p);
        return;
    }
    remix = std::move(*parsed);
    JukeboxScript* clock = jukebox.Get();
    if (clock != nullptr) {
        clock->bpm = remix.bpm;
        clock->beat0Offset = remix.firstBeatOffset;
    }
    // Set before the song is looked at: `loaded` can be true while `song` stays null and nothing
    // plays.
    loaded = true;
    if (!archive->song) {
        log::Error("Remix {0} has no song.ogg; nothing is played", archivePath);
        return;
    }
    // A speed of 0 would put every beat at the start of the song and divide by zero after.
    if (!(remix.bpm > 0)) {
        log::Error("Remix {0} has no speed: \"bpm\" must be above 0; nothing is played",
                   archivePath);
        return;
    }
    url_ = "file:///" + archivePath;
    const std::string& song = *archive->song;
    // The archive is a local of this function, but the routine resumes a frame later. The shared
    // buffer, held by the routine's own parameter, keeps the bytes alive until then.
    auto bytes = std::make_shared<const std::vector<uint8_t>>(song.begin(), song.end());
    StartRoutine(GetOggAudioClip(std::move(bytes)));
}

StepRoutine RiqLoader::GetOggAudioClip(std::shared_ptr<const std::vector<uint8_t>> bytes) {
    // The scene finishes building first, so the interpreter is there to start.
    co_await NextFrame{};
    std::string error;
    std::shared_ptr<audio::AudioClip> clip = audio::LoadClipMemory(*bytes, url_, &error);
    if (!clip) {
        log::Error("Cannot decode the song of remix {0}: {1}; nothing is played", path, error);
        co_return;
    }
    SceneObject* self = Object();
    // The object's own active state is put back after the components are added, so one that was
    // inactive stays inactive.
    const bool wasActive = self->ActiveSelf();
    self->SetActive(false);
    LumoSound::Data data;
    data.audioClip = std::move(clip);
    data.bus = Bus::Music;
    song = self->AddComponent<LumoSound>(data);
    if (self->GetComponent<VolumeFader>() == nullptr) self->AddComponent<VolumeFader>();
    self->SetActive(wasActive);
    // The document gives the volume in percent: 80 becomes 0.8. A missing "musicVolume" is 0 and
    // gives a volume of 0.
    song->SetVolume(remix.musicVolume / 100);
    if (auto* fader = self->GetComponent<VolumeFader>()) fader->lumoSound = song;
    if (JukeboxScript* clock = jukebox.Get()) clock->music = song;

    RemixInterpreter* interpreter =
        game != nullptr ? game->GetComponent<RemixInterpreter>() : nullptr;
    switch (scene) {
        case SceneKey::VezozeDeraCustom:
        case SceneKey::DozederAdadoviCustom:
        case SceneKey::VezeVovEvodeCustom:
            if (interpreter != nullptr) {
                interpreter->BeginRemix();
            } else {
                log::Error("{0} has no remix interpreter; the remix is not played",
                           LumoSceneManager::GetSceneName(scene));
            }
            break;
        default:
            break;
    }
}

}  // namespace lumo
