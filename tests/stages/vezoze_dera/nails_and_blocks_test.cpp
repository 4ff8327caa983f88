// The nail pool and the block ring of the workshop: Spawn and AddNail geometry, masking and
// layers, and the rings the stage script hands nails and blocks out from.
#include "stages/vezoze_dera/vezoze_dera.h"

#include "stage_test_util.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace lumo {
namespace {

using vdtest::Stage;
using vdtest::StateOf;

// In all four cases the x scale works out as (beats + 1) / 3: 3.5 beats give 4.5 / 3 = 1.5, and 0
// beats give 1 / 3.
TEST(VezozeDeraBlocks, SpawnStretchesTheBlockToItsGroup) {
    Stage stage;
    BlockScript& block = *stage.script->blocks[5];
    struct Case {
        float beats;
        float scale;
    };
    // Two beats is the block's natural size; a single prompt shrinks it to a third.
    for (Case c : {Case{2, 1}, Case{3.5f, 1.5f}, Case{0, 1 / 3.0f}, Case{2.75f, 1.25f}}) {
        // The same block is spawned case after case with no reset between, so Spawn has to set the
        // scale outright. Multiplying the old scale would go wrong from the third case on (1.5 / 3
        // = 0.5 instead of 1 / 3).
        block.Spawn(c.beats, false, 0);
        EXPECT_FLOAT_EQ(block.pivot->LocalScale().x, c.scale) << c.beats;
        EXPECT_FLOAT_EQ(block.pivot->LocalScale().y, 1) << c.beats;
        EXPECT_NEAR(block.left->LocalPosition().x, c.scale * -6.16f + 2.17f, 1e-5f) << c.beats;
        EXPECT_FLOAT_EQ(block.left->LocalPosition().y, 0) << c.beats;
        EXPECT_EQ(StateOf(block.animator), "BlockMove");
    }
    // The tail ends where the stretched body ends.
    block.Spawn(3.5f, false, 0);
    // With scale 1.5 the tail stands at -9.24 + 2.17 = -7.07. Two units further left is -9.07, the
    // same as 0.17 - 9.24 for the body's end.
    EXPECT_NEAR(block.left->LocalPosition().x - 2.0f, 0.17f - 6.16f * 1.5f, 1e-5f);
}

// The flag picks BlockMove2 instead of BlockMove, and the last argument sets how far into that
// state the block starts: 16 of 64 is a normalized time of 0.25.
TEST(VezozeDeraBlocks, CustomSpawnStartsTheLongMovePartWay) {
    Stage stage;
    BlockScript& block = *stage.script->blocks[5];
    block.Spawn(2, true, 16);
    const AnimatorStateInfo info = block.animator->GetAnimator().GetCurrentStateInfo(0);
    EXPECT_EQ(StateOf(block.animator), "BlockMove2");
    EXPECT_NEAR(info.normalizedTime, 16 / 64.0f, 1e-4f);
}

// The local x is -1 - 2 * offset, so 2.75 beats give -1 - 5.5 = -6.5. One holder is added three
// times, which shows that AddNail sets the position afresh and does not add to the old one.
TEST(VezozeDeraBlocks, AddNailPutsNailsTwoUnitsApartPerBeat) {
    Stage stage;
    BlockScript& block = *stage.script->blocks[5];
    AnimatorComponent* nail = stage.script->GetNail(1000);
    SceneObject* holder = HolderOf(nail);
    for (auto [offset, x] : {std::pair{0.0f, -1.0f}, {2.75f, -6.5f}, {0.5f, -2.0f}}) {
        block.AddNail(holder, offset);
        EXPECT_EQ(holder->Parent(), block.nails);
        EXPECT_FLOAT_EQ(holder->LocalPosition().x, x) << offset;
        EXPECT_NEAR(holder->LocalPosition().y, 0, 1e-5f) << "it stands on the nail line";
    }
}

// Blocks come round again in their ring, so a new Spawn must first drop the nails of the group
// before. Otherwise they would travel on with the block in its new place.
TEST(VezozeDeraBlocks, SpawnLetsGoOfItsNailsAndIdlesThem) {
    Stage stage;
    BlockScript& block = *stage.script->blocks[5];
    AnimatorComponent* a = stage.script->GetNail(1000);
    AnimatorComponent* b = stage.script->GetNail(1001);
    block.AddNail(HolderOf(a), 0);
    block.AddNail(HolderOf(b), 1);
    AnimatorExtensions::SetState(*a, vezoze_dera::Nail::Hit);
    AnimatorExtensions::SetState(*b, vezoze_dera::Nail::Move);
    // Read before Spawn, while the nail still hangs on the block. Spawn takes the parent away, and
    // the world position has to survive that.
    const Vec2 world = HolderOf(b)->Position();
    block.Spawn(2, false, 0);
    EXPECT_TRUE(block.nails->Children().empty());
    EXPECT_EQ(StateOf(a), "NailIdle");
    EXPECT_EQ(StateOf(b), "NailIdle");
    EXPECT_EQ(HolderOf(b)->Parent(), nullptr);
    EXPECT_NEAR(HolderOf(b)->Position().x, world.x, 1e-4f) << "let go where it was";
}

TEST(VezozeDeraBlocks, MaskInteractionAndLayers) {
    Stage stage;
    BlockScript& block = *stage.script->blocks[5];
    // The loops below would pass without checking anything if the list were empty, so the count is
    // asserted first.
    ASSERT_EQ(block.spriteRenderers.size(), 3u);
    block.SetMaskInteraction(SpriteMaskInteraction::VisibleOutsideMask);
    for (SpriteRenderer* r : block.spriteRenderers)
        EXPECT_EQ(r->MaskInteraction(), SpriteMaskInteraction::VisibleOutsideMask);
    // SetLayer also sets the mask interaction and overrides an earlier SetMaskInteraction: "Left"
    // gives VisibleInsideMask, "Default" gives None. Code that wants another mask mode has to set
    // it after the layer.
    block.SetLayer("Left");
    for (SpriteRenderer* r : block.spriteRenderers) {
        EXPECT_EQ(r->SortingLayerName(), "Left");
        EXPECT_EQ(r->MaskInteraction(), SpriteMaskInteraction::VisibleInsideMask);
    }
    block.SetLayer("Default");
    for (SpriteRenderer* r : block.spriteRenderers) {
        EXPECT_EQ(r->SortingLayerName(), "Default");
        EXPECT_EQ(r->MaskInteraction(), SpriteMaskInteraction::None);
    }
}

TEST(VezozeDeraNails, ThePoolHasOneNailMoreThanTheLargestGroup) {
    Stage stage;
    const std::vector<AnimatorComponent*>& nails = stage.script->nailPool->Nails();
    // An assert, because nails[6] is read further down.
    ASSERT_EQ(nails.size(), 7u);
    for (size_t i = 0; i < nails.size(); ++i) {
        SceneObject* holder = HolderOf(nails[i]);
        EXPECT_EQ(holder->Name(), "Nail " + std::to_string(i));
        EXPECT_EQ(nails[i]->Object()->Name(), "Nail");
        ASSERT_NE(SpriteOf(nails[i]), nullptr);
    }
    // Nails not yet handed out wait at the pool's spot, out of sight.
    SceneObject* waiting = HolderOf(nails[6]);
    // The last nail is looked at because the stage's start has already put the first two of the
    // pool to use for the opening picture.
    EXPECT_EQ(waiting->Parent(), stage.script->nailPool->Object());
    EXPECT_NEAR(waiting->Position().x, -4.774576f, 1e-5f);
    EXPECT_NEAR(waiting->Position().y, -1.175f, 1e-5f);
    EXPECT_EQ(StateOf(nails[6]), "NailIdle");
    EXPECT_EQ(SpriteOf(nails[6])->GetColor().a, 0) << "an idle nail is hidden";
}

// The beats begin at 1000, well past the end of the music near 236, so these calls take nails from
// the ring instead of finding ones the stage has already bound. The test compares nails with each
// other and not with pool indices, since it does not depend on where the ring stands after the
// start.
TEST(VezozeDeraNails, GetNailIsARingThatRemembersItsBeats) {
    Stage stage;
    VezozeDeraScript& s = *stage.script;
    const std::vector<AnimatorComponent*>& pool = s.nailPool->Nails();
    AnimatorComponent* first = s.GetNail(1000);
    // A depth other than 0, so that the check on the eighth beat can tell a real reset from a
    // value that never changed.
    HolderOf(first)->GetComponent<NailDepth>()->SetZ(-0.49f);
    std::set<AnimatorComponent*> seen{first};
    for (int i = 1; i < 7; ++i)
        seen.insert(s.GetNail(1000 + static_cast<float>(i)));
    EXPECT_EQ(seen.size(), pool.size()) << "seven beats, seven different nails";
    // The eighth distinct beat gets the first nail again, back at depth 0...
    AnimatorComponent* eighth = s.GetNail(1007);
    EXPECT_EQ(eighth, first);
    EXPECT_EQ(HolderOf(eighth)->GetComponent<NailDepth>()->Z(), 0);
    EXPECT_EQ(SpriteOf(eighth)->SortingOrder(), NailDepth::kNailOrder);
    // ...and an old beat still answers with its own nail, whoever uses it now.
    EXPECT_EQ(s.GetNail(1000), first);
    // If each call moved the ring on, the two calls would return neighbouring nails. A beat that
    // is already known must not use up a new one.
    EXPECT_EQ(s.GetNail(1001), s.GetNail(1001));
}

TEST(VezozeDeraNails, TheOpeningNailsAreTheFirstTwoOfThePool) {
    Stage stage;
    VezozeDeraScript& s = *stage.script;
    const std::vector<AnimatorComponent*>& pool = s.nailPool->Nails();
    // The opening nails are kept under the negative keys -1 and -2, apart from the beats of the
    // prompts.
    EXPECT_EQ(s.GetNail(-1), pool[0]);
    EXPECT_EQ(s.GetNail(-2), pool[1]);
    EXPECT_EQ(StateOf(pool[0]), "NailMove");
    EXPECT_EQ(StateOf(pool[1]), "NailHit");
    // The hand's block is blocks[3] and the hammer's blocks[4]: the 27 blocks the groups took
    // wrapped round the ring of six before the intro took its two.
    EXPECT_EQ(HolderOf(pool[0])->Parent(), s.blocks[3]->nails);
    // 27 = 4 * 6 + 3, so the next two blocks are numbers 3 and 4. A change in the number of blocks
    // the groups take shifts both indices.
    EXPECT_EQ(HolderOf(pool[1])->Parent(), s.blocks[4]->nails);
    // This is AddNail with an offset of 3.5 beats: -1 - 7 = -8.
    EXPECT_FLOAT_EQ(HolderOf(pool[1])->LocalPosition().x, -1 - 2 * 3.5f);
}

// Twelve calls go round the ring twice. Comparing call i with call i + 6 works wherever the ring
// stands after the start.
TEST(VezozeDeraBlocks, GetBlockIsARing) {
    Stage stage;
    VezozeDeraScript& s = *stage.script;
    std::vector<BlockScript*> handed;
    for (int i = 0; i < 12; ++i)
        handed.push_back(s.GetBlock());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(handed[static_cast<size_t>(i)], handed[static_cast<size_t>(i + 6)]);
    }
    // The loop above would also accept a ring of two or three blocks, so the number of different
    // blocks is checked as well.
    EXPECT_EQ(std::set<BlockScript*>(handed.begin(), handed.end()).size(), 6u);
}

TEST(VezozeDeraBlocks, TheLastSectionRidesOnTwoMaskedBlocks) {
    Stage stage;
    VezozeDeraScript& s = *stage.script;
    stage.At(200);
    // Group 24 took blocks[5] (spawned at 196) and blocks[0] (spawned at 200).
    for (SpriteRenderer* r : s.blocks[5]->spriteRenderers)
        EXPECT_EQ(r->MaskInteraction(), SpriteMaskInteraction::VisibleOutsideMask);
    // The two blocks have opposite mask modes, so at any spot the mask lets just one of them show.
    for (SpriteRenderer* r : s.blocks[0]->spriteRenderers)
        EXPECT_EQ(r->MaskInteraction(), SpriteMaskInteraction::VisibleInsideMask);
    EXPECT_FALSE(s.leftMask->ActiveSelf());
    // The look-alike of prompt 200 is on the first block, outside the mask...
    AnimatorComponent* lookAlike = s.GetNail(204);
    // The look-alike is found under key 204, four beats after its prompt, while the nail that is
    // judged has key 208.
    EXPECT_EQ(HolderOf(lookAlike)->Parent(), s.blocks[5]->nails);
    EXPECT_EQ(SpriteOf(lookAlike)->MaskInteraction(), SpriteMaskInteraction::VisibleOutsideMask);
    // ...and the judged nail joins the second block four beats later, inside it.
    stage.At(204);
    EXPECT_EQ(HolderOf(lookAlike)->Parent(), s.blocks[5]->nails);
    AnimatorComponent* judged = s.GetNail(208);
    EXPECT_EQ(HolderOf(judged)->Parent(), s.blocks[0]->nails);
    EXPECT_EQ(SpriteOf(judged)->MaskInteraction(), SpriteMaskInteraction::VisibleInsideMask);
    EXPECT_EQ(StateOf(judged), "NailMove");
    // The press falls exactly on the judged nail's own key: 208 * 60 / 130 = 96 seconds on the
    // audio clock. Press runs a frame after the button, and the state is read after that.
    stage.Press(208);
    EXPECT_EQ(StateOf(judged), "NailHit");
}

TEST(VezozeDeraBlocks, TheOutroRebuildsTheOpeningPicture) {
    Stage stage;
    VezozeDeraScript& s = *stage.script;
    // A tenth of a beat, about 46 ms, before the rebuild, to show that the mask comes on at 231
    // and not earlier.
    stage.At(230.9);
    EXPECT_FALSE(s.leftMask->ActiveSelf());
    stage.At(231);
    EXPECT_TRUE(s.leftMask->ActiveSelf());
    EXPECT_EQ(StateOf(s.blocks[3]->animator), "BlockIntro");
    EXPECT_EQ(StateOf(s.blocks[4]->animator), "BlockIntroHammer");
    // The keys -1 and -2 still lead to the opening nails, which have to be back on the same two
    // blocks as at the start, although both rings have moved on since.
    EXPECT_EQ(HolderOf(s.GetNail(-1))->Parent(), s.blocks[3]->nails);
    EXPECT_EQ(HolderOf(s.GetNail(-2))->Parent(), s.blocks[4]->nails);
    EXPECT_EQ(StateOf(s.GetNail(-1)), "NailMove");
    EXPECT_EQ(StateOf(s.GetNail(-2)), "NailHit");
    EXPECT_EQ(StateOf(s.card), "CardIdle");
    EXPECT_EQ(StateOf(s.hand), "HandIdle");
    EXPECT_EQ(StateOf(s.cameraScript->Object()->GetComponent<AnimatorComponent>()), "CameraIntro");
    for (SpriteRenderer* r : s.blocks[3]->spriteRenderers)
        EXPECT_EQ(r->MaskInteraction(), SpriteMaskInteraction::VisibleInsideMask);
    // Nails from the last section may still carry a mask mode, as the one judged at 208 does, so
    // the whole pool is checked for None.
    for (AnimatorComponent* nail : s.nailPool->Nails())
        EXPECT_EQ(SpriteOf(nail)->MaskInteraction(), SpriteMaskInteraction::None);
    for (SpriteRenderer* r : s.hand->Object()->GetComponentsInChildren<SpriteRenderer>(true))
        EXPECT_EQ(r->MaskInteraction(), SpriteMaskInteraction::VisibleInsideMask);
}

TEST(VezozeDeraCamera, EveryAngleIsPlayedOnItsBeat) {
    Stage stage;
    AnimatorComponent* camera =
        stage.script->cameraScript->Object()->GetComponent<AnimatorComponent>();
    // One stage is carried through the list, so the beats must stay in rising order. CameraHammer
    // stands at both 84 and 99.5 to show that the angle holds between its cues.
    const std::pair<double, const char*> angles[] = {
        {0, "CameraIntro"},        {7, "CameraMove"},        {64, "CameraOverview"},
        {80, "CameraHand"},        {84, "CameraHammer"},     {99.5, "CameraHammer"},
        {128, "CameraZoomCat"},    {136, "CameraIntro"},     {144, "CameraAngle4"},
        {152, "CameraAngle2"},     {160, "CameraAngle3"},    {168, "CameraHand"},
        {172, "CameraHammer"},     {176, "CameraHandAngle"}, {180, "CameraCat"},
        {184, "CameraHand"},       {188, "CameraHammer"},    {192, "CameraZoomHand"},
        {196, "CameraZoomHammer"}, {200, "CameraIdle"},      {231, "CameraIntro"}};
    for (const auto& [beat, state] : angles) {
        stage.At(beat);
        EXPECT_EQ(StateOf(camera), state) << beat;
    }
}

TEST(VezozeDeraCats, EachCatShowsInItsShot) {
    Stage stage;
    VezozeDeraScript& s = *stage.script;
    struct Case {
        double beat;
        bool cat, cat2, cat3;
    };
    // Each cat is checked on the beat its shot begins and again on the beat the camera moves on:
    // cat2 at 128 and 136, cat at 180 and 184, cat3 at 196 and 200. A cat left switched on would
    // fail the second check.
    for (Case c : {Case{0, false, false, false}, Case{128, false, true, false},
                   Case{136, false, false, false}, Case{180, true, false, false},
                   Case{184, false, false, false}, Case{196, false, false, true},
                   Case{200, false, false, false}}) {
        stage.At(c.beat);
        EXPECT_EQ(s.cat->ActiveSelf(), c.cat) << c.beat;
        EXPECT_EQ(s.cat2->ActiveSelf(), c.cat2) << c.beat;
        EXPECT_EQ(s.cat3->ActiveSelf(), c.cat3) << c.beat;
    }
}

}  // namespace
}  // namespace lumo
