/*
 * Drives SceneManager with RecordingScene objects that append "Name.Event" entries to a shared
 * log, then checks the log and the manager's fields. Register calls Init and hands out ids in
 * order, while RequestSwitch only marks a pending scene. Each Update then runs the old scene's
 * Leave and the new scene's Enter, delivers the music syncs queued by OnMusicSync, and finally
 * calls the scene's Update. Restart re-initialises every scene and drops the pending switch and
 * undelivered syncs.
 */
#include "scene/scene_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "recording_scene.h"
#include "render/random_range.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class SceneManagerTest : public ::testing::Test {
protected:
    // The fixture owns every scene; Register receives only a raw pointer.
    RecordingScene* Make(const std::string& name) {
        owned.push_back(std::make_unique<RecordingScene>(name, &log));
        return owned.back().get();
    }
    RecordingScene* Add(const std::string& name) {
        RecordingScene* scene = Make(name);
        manager.Register(name, scene);
        return scene;
    }

    // Members are destroyed in reverse order, so the manager goes first, then the scenes, then the
    // log they write to.
    std::vector<std::string> log;
    std::vector<std::unique_ptr<RecordingScene>> owned;
    SceneManager manager;
};

TEST_F(SceneManagerTest, RegistrationHandsOutIdsInOrderThenInits) {
    const char* names[] = {"LogoScene",  "SpinningCube",   "SeaScene",
                           "SquidScene", "ExplosionScene", "StarfieldScene"};
    std::vector<RecordingScene*> scenes;
    for (const char* name : names) scenes.push_back(Add(name));
    // Ids follow registration order from 0, and each Register logs one Init at once, six entries
    // in all.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(scenes[i]->GetId(), i);
    EXPECT_EQ(log.front(), "LogoScene.Init");
    EXPECT_EQ(log.size(), 6u);
    EXPECT_EQ(manager.CurrentScene(), nullptr);
}

TEST_F(SceneManagerTest, DuplicateNameKeepsTheFirstSceneAndSkipsTheId) {
    RecordingScene* first = Add("SeaScene");
    RecordingScene* second = Make("Impostor");
    manager.Register("SeaScene", second);
    RecordingScene* next = Add("SquidScene");

    // The rejected scene keeps its default id 0 and the next accepted scene gets 1, so a refused
    // registration uses up no id.
    EXPECT_EQ(second->GetId(), 0) << "an ignored scene gets no id";
    EXPECT_EQ(next->GetId(), 1);
    EXPECT_THAT(log, ElementsAre("SeaScene.Init", "SquidScene.Init"));
    manager.RequestSwitch("SeaScene");
    manager.Update(0);
    // The name still leads to the first scene registered under it.
    EXPECT_EQ(manager.CurrentScene(), first);
}

TEST_F(SceneManagerTest, RegistryStopsAfterIdSixteen) {
    // Seventeen registrations take ids 0 through 16.
    for (int i = 0; i < 17; ++i) EXPECT_EQ(Add("scene" + std::to_string(i))->GetId(), i);
    RecordingScene* extra = Add("one too many");
    // The eighteenth is not stored and gets no id, and lastId stays at 16.
    EXPECT_EQ(extra->GetId(), 0);
    EXPECT_FALSE(manager.scenes.contains("one too many"));
    EXPECT_EQ(manager.lastId, 16);
}

TEST_F(SceneManagerTest, SwitchRunsLeaveEnterUpdateInOneStep) {
    Add("LogoScene");
    Add("SpinningCube");
    log.clear();

    manager.RequestSwitch("LogoScene");
    EXPECT_THAT(log, IsEmpty()) << "a request waits for the next update";
    manager.Update(0.5f);
    manager.Render();
    EXPECT_THAT(log, ElementsAre("LogoScene.Enter", "LogoScene.Update", "LogoScene.Render"));

    log.clear();
    manager.RequestSwitch("SpinningCube");
    manager.Update(0.25f);
    // A switch runs the old scene's Leave before the new scene's Enter and then updates the new
    // one, all in one Update, and it clears both pending fields.
    EXPECT_THAT(log, ElementsAre("LogoScene.Leave", "SpinningCube.Enter", "SpinningCube.Update"));
    EXPECT_FALSE(manager.switchPending);
    EXPECT_EQ(manager.pendingScene, nullptr);
}

TEST_F(SceneManagerTest, RequestingTheCurrentSceneReentersIt) {
    Add("SeaScene");
    manager.RequestSwitch("SeaScene");
    manager.Update(0);
    log.clear();
    manager.RequestSwitch("SeaScene");
    manager.Update(0);
    // Re-requesting the current scene is not ignored: the scene is left and entered again.
    EXPECT_THAT(log, ElementsAre("SeaScene.Leave", "SeaScene.Enter", "SeaScene.Update"));
}

TEST_F(SceneManagerTest, OnlyTheLastOfTwoRequestsTakesEffect) {
    Add("A");
    Add("B");
    Add("C");
    manager.RequestSwitch("A");
    manager.Update(0);
    log.clear();
    manager.RequestSwitch("B");
    manager.RequestSwitch("C");
    manager.Update(0);
    // B never enters, because the second request replaced the first before Update ran.
    EXPECT_THAT(log, ElementsAre("A.Leave", "C.Enter", "C.Update"));
}

TEST_F(SceneManagerTest, UnknownAndWrongCaseNamesAreIgnored) {
    Add("SeaScene");
    Add("SquidScene");
    manager.RequestSwitch("SeaScene");
    // Names must match exactly, so case, a trailing space, the empty string and a prefix all fail.
    // A failed request leaves the earlier one pending.
    for (const char* name : {"seascene", "SEASCENE", "SquidScene ", "", "Squid"}) {
        manager.RequestSwitch(name);
    }
    EXPECT_TRUE(manager.switchPending) << "the earlier request stays pending";
    manager.Update(0);
    EXPECT_EQ(static_cast<RecordingScene*>(manager.CurrentScene())->name, "SeaScene");
}

TEST_F(SceneManagerTest, SyncBeforeAnySceneIsEnteredHasNoEffect) {
    Add("LogoScene");
    // A sync that arrives with no current scene is dropped, not held for the first scene entered.
    manager.OnMusicSync(1, 2, 3, 1);
    manager.RequestSwitch("LogoScene");
    manager.Update(0);
    EXPECT_THAT(log, ElementsAre("LogoScene.Init", "LogoScene.Enter", "LogoScene.Update"));
}

TEST_F(SceneManagerTest, SyncReachesTheSceneCurrentWhenDelivered) {
    Add("A");
    Add("B");
    manager.RequestSwitch("A");
    manager.Update(0);
    log.clear();

    // Arrives while A is current, but the switch to B is performed first.
    manager.OnMusicSync(1, 2, 70, 8);
    manager.RequestSwitch("B");
    manager.Update(0);
    // Syncs are delivered after the switch and before the scene's Update, to whichever scene is
    // current then. The entry shows user, then data.
    EXPECT_THAT(log, ElementsAre("A.Leave", "B.Enter", "B.Sync 8:70", "B.Update"));
}

class RandomDrawingScene : public RecordingScene {
public:
    using RecordingScene::RecordingScene;
    void OnMusicSync(std::uint32_t, std::uint32_t, std::uint32_t, std::uintptr_t) override {
        drawn.push_back(NextRandom());
    }
    std::vector<int> drawn;
};

TEST_F(SceneManagerTest, SyncHandlersDrawFromTheirOwnRandomSequence) {
    // This fixture does not reset the frame thread's state, so the test does it here to make 41
    // the expected first value.
    ThreadRandomState() = RandomState{};
    RandomDrawingScene scene("Stars", &log);
    manager.Register("Stars", &scene);
    manager.RequestSwitch("Stars");
    manager.Update(0);

    // Both syncs queue and reach the scene at the next Update, drawing from a sequence separate
    // from the frame thread's.
    manager.OnMusicSync(0, 0, 0, 2);
    manager.OnMusicSync(0, 0, 0, 5);
    manager.Update(0);
    EXPECT_THAT(scene.drawn, ElementsAre(41, 18467)) << "a fresh sequence for the syncs";
    EXPECT_EQ(NextRandom(), 41) << "the frame thread's own sequence is untouched";
}

// A show on a loop begins again where start-up left it: the scenes restarted
// in id order (the base restart runs Init again), no scene current, a sync
// that arrived but was not delivered and one before the next first switch
// reach no scene, and the syncs' random sequence starts over.
TEST_F(SceneManagerTest, RestartGoesBackToTheStateTheRegistrationsLeft) {
    Add("B");
    Add("A");
    RandomDrawingScene stars("Stars", &log);
    manager.Register("Stars", &stars);
    manager.RequestSwitch("Stars");
    manager.Update(0);
    // This sync is delivered at the next Update and draws the sync sequence's first value, 41.
    manager.OnMusicSync(0, 0, 0, 2);
    manager.Update(0);
    manager.OnMusicSync(0, 0, 0, 5);  // arrived, not delivered
    manager.RequestSwitch("A");       // pending
    log.clear();

    manager.Restart();
    EXPECT_THAT(log, ElementsAre("B.Init", "A.Init", "Stars.Init"));
    EXPECT_EQ(manager.CurrentScene(), nullptr);
    EXPECT_FALSE(manager.switchPending);
    manager.OnMusicSync(0, 0, 0, 2);  // before the first scene is entered
    manager.RequestSwitch("Stars");
    manager.Update(0);
    // Delivered at the next Update. Drawing 41 again shows that Restart started the sync sequence
    // over.
    manager.OnMusicSync(0, 0, 0, 2);
    manager.Update(0);
    EXPECT_THAT(log, ElementsAre("B.Init", "A.Init", "Stars.Init", "Stars.Enter", "Stars.Update",
                                 "Stars.Update"))
        << "no Leave: nothing was current";
    EXPECT_THAT(stars.drawn, ElementsAre(41, 41)) << "each run's first sync draws the same";
}

}  // namespace
