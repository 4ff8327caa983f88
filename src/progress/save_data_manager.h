#pragma once
// SaveDataManager: the one persistent holder of the live progress record, created before the
// first scene on the object "SaveDataManager".

#include "platform/scene/scene.h"
#include "progress/save_data.h"
#include "progress/save_store.h"

#include <memory>

namespace lumo {

class App;

class SaveDataManager : public Component {
public:
    // The single manager and its live record, which other code reads and changes in place;
    // both null until start-up has run and again once the manager is gone.
    static inline SaveDataManager* Instance = nullptr;
    static inline SaveData* saveData = nullptr;

    // Launch hook: creates the manager object in the persistent scene; its record is read at
    // once.
    static void BeforeSceneLoad(App& app);
    // Writes the live record (after every scene load and at quit). False when there is no
    // manager or the write failed.
    static bool Save();

    SaveDataManager() = default;
    ~SaveDataManager() override;

    // Saving is off for this run (an unreadable save file could not be moved aside); the
    // player is shown a SaveNotice.
    bool SavingBlocked() const { return store_ && store_->SavingBlocked(); }
    // Writes the given record.
    bool Save(const SaveData& record);
    // The record for this run (see SaveStore::Load).
    SaveData Load();
    SaveStore& Store() { return *store_; }

    void Awake() override;

private:
    std::unique_ptr<SaveStore> store_;
    SaveData record_;
};

}  // namespace lumo
