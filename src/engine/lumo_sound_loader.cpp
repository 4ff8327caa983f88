#include "engine/lumo_sound_loader.h"

#include "engine/lumo_sound.h"
#include "platform/log/log.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

namespace lumo {

namespace {

// Outside input names the file: only an existing regular file that opens for reading is used.
// False with the message to log otherwise.
bool Usable(const std::string& path, std::string* problem) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (path.empty() || ec || !std::filesystem::exists(status)) {
        *problem = "Custom audio file does not exist: " + path;
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        *problem = "Custom audio file is not a regular file: " + path;
        return false;
    }
    std::ifstream probe(path, std::ios::binary);
    if (!probe) {
        *problem = "Custom audio file cannot be read: " + path;
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<ClipLoadOperation> ClipLoadOperation::Start(std::string path, std::string name) {
    auto op = std::make_shared<ClipLoadOperation>();
    // The worker owns a reference, so a caller that gives up early leaves it nothing dangling.
    std::thread([op, path = std::move(path), name = std::move(name)] {
        std::string error;
        std::shared_ptr<audio::AudioClip> clip = audio::LoadClipFile(path, &error);
        if (clip && !name.empty()) clip = clip->Renamed(name);
        op->clip_ = std::move(clip);
        op->error_ = std::move(error);
        op->Complete();
    }).detach();
    return op;
}

void LumoSoundLoader::Start() {
    std::string problem;
    if (!Usable(path, &problem)) {
        log::Error("{0}", problem);
        return;
    }
    StartRoutine(Load());
}

StepRoutine LumoSoundLoader::Load() {
    const std::string url = "file:///" + path;
    std::shared_ptr<ClipLoadOperation> request = ClipLoadOperation::Start(path, url);
    co_await std::static_pointer_cast<AsyncOperation>(request);
    std::shared_ptr<audio::AudioClip> clip = request->Clip();
    const std::string error = request->Error();
    request.reset();
    if (!clip) {
        log::Error("Custom audio file could not be loaded: {0}: {1}", path, error);
        co_return;
    }
    // Handing the clip to the constructor means the sound finds it set when it wakes.
    LumoSound::Data data;
    data.audioClip = std::move(clip);
    Object()->AddComponent<LumoSound>(std::move(data));
}

}  // namespace lumo
