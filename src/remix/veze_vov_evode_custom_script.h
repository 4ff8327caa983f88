#pragma once
// VezeVovEvodeCustomScript: plays a remix on the birdhouse stage. The wren's cues, their bubble
// pictures, the pops, the end pose and the staging (blind, lyrics, camera) come from the
// remix's entities; judging, the press reactions and the scoring are the stage's own, with the
// differences a remix needs: bubbles by picture name, a giggle where the remix asks for one,
// balls used in rotation, and the game's end screen instead of the results.
//
// Threads: as the stage's script. The bubble maps and tweetBeats are filled by Begin before
// any press is taken and only read after.

#include "remix/remix_interpreter.h"
#include "remix/veze_vov_evode_remix_plan.h"
#include "stages/veze_vov_evode/veze_vov_evode_script.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

class VezeVovEvodeCustomScript : public VezeVovEvodeScript, public RemixInterpreter {
public:
    struct Data : VezeVovEvodeScript::Data {
        std::vector<AnimatorComponent*> balls;  // used in rotation
        bool isCustom = true;
    };

    explicit VezeVovEvodeCustomScript(Data data);
    ~VezeVovEvodeCustomScript() override;

    // Called by the loader with 1 once the song is the scene's music.
    void Begin(int32_t tutorialCount) override;
    void BeginRemix() override { Begin(1); }

    static bool IsTweetEntity(std::string_view name) { return remix::IsTweetEntity(name); }
    static bool IsLongTweetEntity(std::string_view name) { return remix::IsLongTweetEntity(name); }

    // The next ball in rotation; the first call gives ball 0.
    AnimatorComponent* GetBall();
    // Logs the message as an error, asks the game to quit and stops the remix.
    void Fatal(const std::string& message);

    // The plan Begin played (nullopt before and after a validation error).
    const std::optional<remix::VezeVovEvodeRemixPlan>& Plan() const { return plan_; }
    bool Failed() const { return failed_; }

    std::vector<AnimatorComponent*> balls;
    bool isCustom = true;
    int32_t ballIndex = -1;
    std::map<float, std::string> beatToWrenBubbleKey;
    std::map<float, std::string> beatToCanaryBubbleKey;
    std::set<float> giggleBeats;
    std::set<float> tweetBeats;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

protected:
    bool CanaryBubbleFor(float target) const override;
    void ShowCanaryPicture(float target, int32_t index) override;
    void ReactToCleanAnswer(float target, int32_t index) override;
    void ReactToMissedAnswer(float response) override;
    SceneKey ResultsScene() const override { return SceneKey::Invalid; }

private:
    void ScheduleStaging(const remix::VezeVovEvodeRemixPlan& plan);
    void ScheduleLyrics(const remix::VezeVovEvodeRemixPlan& plan);
    void ScheduleTweet(float b, const std::vector<float>& openers);
    void ScheduleLongTweet(float b, const std::vector<float>& openers);
    void ScheduleWrenBubble(float at, float cue, const std::vector<float>& openers);
    void ScheduleBops(float end, const std::vector<float>& prompts,
                      const std::vector<float>& responses);
    void SetUpCustom();
    void SetCameraOn(bool on);
    void ShowLyrics(bool longTweet);
    void SetLyricsActive(bool active);

    std::vector<float> prompts_;  // sorted
    bool failed_ = false;
    std::optional<remix::VezeVovEvodeRemixPlan> plan_;
};

}  // namespace lumo
