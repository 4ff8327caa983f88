/*
 * Forwards requests by method name to the publisher's host through CallHost, logging each first.
 * The shared component registers itself in Awake and clears the pointer when destroyed, so a later
 * Instance call builds a new one. A failing host call throws out of the request, so a success line
 * is logged only after the call returned.
 */
#include "publisher/ad_manager.h"

#include "platform/app/app.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "publisher/publisher_host.h"

namespace lumo {

ADManager& ADManager::Instance(App& app) {
    if (instance == nullptr) {
        SceneObject* object = app.Scenes().Persistent().CreateObject("ADManager");
        // The result is not stored here: the return below relies on Awake having set instance by
        // the time AddComponent comes back.
        object->AddComponent<ADManager>();
    }
    return *instance;
}

void ADManager::Awake() {
    if (instance == nullptr) instance = this;
}

void ADManager::Start() {
    // A duplicate never takes over the pointer and leaves here without being made persistent.
    if (instance != this) return;
    if (!GetScene()->IsPersistent()) Object()->DontDestroyOnLoad();
    log::Info("不可删除单例广告类生成完毕");
}

void ADManager::OnDestroy() {
    // A duplicate's destruction must not clear the pointer to the live one.
    if (instance == this) instance = nullptr;
}

void ADManager::ShowAD(const std::string& method) {
    log::Info("{0}", method);
    CallHost(method, {});
}

void ADManager::ShowAD(const std::string& method, const std::string& arg) {
    log::Info("{0}", method);
    CallHost(method, {arg});
}

void ADManager::ShowYS() {
    ShowAD("ShowYS");
    log::Info("原生调用成功");
}

void ADManager::ShowCtrl() {
    ShowAD("ShowCtrl");
    log::Info("ShowCtrl调用成功");
}

void ADManager::ShowPause() {
    ShowAD("ShowPause");
    log::Info("ShowPause调用成功");
}

void ADManager::ShowStartGame() {
    ShowAD("ShowStartGame");
    log::Info("ShowStartGame调用成功");
}

void ADManager::ShowDie() {
    ShowAD("ShowDie");
    log::Info("ShowDie调用成功");
}

void ADManager::ShowVictory() {
    ShowAD("ShowVictory");
}

void ADManager::Exit() {
    ShowAD("Exit");
    log::Info("退出游戏调用成功");
}

void ADManager::ShowVideo(const std::string& name, const std::string&, const std::string&) {
    ShowAD(name);
    log::Info("{0}激励调用成功", name);
}

void ADManager::ShowVideo(const std::string& name, const std::string&, const std::string&,
                          const std::string& arg) {
    ShowAD(name, arg);
    log::Info("{0}激励调用成功", name);
}

}  // namespace lumo
