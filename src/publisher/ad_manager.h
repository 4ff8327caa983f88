#pragma once
// ADManager: the publisher's requests (advertising and services) sent to the host by name.
// One shared instance, made persistent; none of it touches scoring or progress.

#include "platform/scene/component.h"

#include <string>

namespace lumo {

class App;

class ADManager : public Component {
public:
    // The shared instance, created on a persistent object on first use when none exists.
    static ADManager& Instance(App& app);
    static inline ADManager* instance = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowYS();
    void ShowCtrl();
    void ShowPause();
    void ShowStartGame();
    void ShowDie();
    void ShowVictory();
    void Exit();
    // `str` and `str1` are accepted and not used.
    void ShowVideo(const std::string& name, const std::string& str, const std::string& str1);
    void ShowVideo(const std::string& name, const std::string& str, const std::string& str1,
                   const std::string& arg);

    // The two request primitives: log the method, call it with no or one string argument.
    static void ShowAD(const std::string& method);
    static void ShowAD(const std::string& method, const std::string& arg);
};

}  // namespace lumo
