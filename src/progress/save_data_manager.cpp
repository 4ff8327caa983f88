/*
 * Owns the live progress record and publishes it through two static pointers. Awake builds the
 * store, loads the record, publishes it and then raises the start-up notices; the static Save
 * writes whatever the record holds at that moment.
 */
#include "progress/save_data_manager.h"

#include "platform/app/app.h"
#include "platform/log/log.h"
#include "progress/save_notice.h"

namespace lumo {

void SaveDataManager::BeforeSceneLoad(App& app) {
    SceneObject* object = app.Scenes().Persistent().CreateObject("SaveDataManager");
    // No batch is open at launch, so Awake (and with it the read of the save file) runs here.
    object->AddComponent<SaveDataManager>();
}

bool SaveDataManager::Save() {
    if (!Instance || !saveData) {
        log::Warning("No save data manager: progress not saved");
        return false;
    }
    return Instance->Save(*saveData);
}

SaveDataManager::~SaveDataManager() {
    // A duplicate rejected in Awake is destroyed too, and must not clear the first manager's
    // pointers.
    if (Instance == this) {
        Instance = nullptr;
        saveData = nullptr;
    }
}

void SaveDataManager::Awake() {
    if (Instance) {
        log::Error("Only one SaveDataManager should be created");
        Destroy();
        return;
    }
    Instance = this;
    if (!GetScene()->IsPersistent()) Object()->DontDestroyOnLoad();
    store_ = std::make_unique<SaveStore>(GetApp().Paths().data);
    record_ = Load();
    saveData = &record_;
    // Comes after Load, which settles the blocked flag and the reset fields that the notices
    // report.
    SaveNotice::BuildAll(GetApp().Scenes().Persistent(), *store_, GetApp().GetPrefs());
}

bool SaveDataManager::Save(const SaveData& record) {
    return store_ && store_->Save(record);
}

SaveData SaveDataManager::Load() {
    return store_->Load(GetApp().GetPrefs());
}

}  // namespace lumo
