#pragma once
// The one registry of scenes by name, with the current and the pending scene.
// Switches wait for the next Update so that Leave, Enter and the new scene's
// first Update happen together on the frame thread. Music syncs arrive on
// the music layer's releasing thread (or, in a skip, on the frame thread
// itself); they are queued and handed to the scene that is current when the
// frame thread delivers them, at the start of Update.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "render/random_range.h"
#include "scene/scene.h"
#include "scene/singleton.h"
#include "scene/sync_queue.h"

class SceneManager : public Singleton<SceneManager> {
public:
    SceneManager();
    ~SceneManager() override;

    static SceneManager* GetInstance();

    void Register(const std::string& name, Scene* scene);
    void RequestSwitch(const std::string& name);
    void Update(float dt);
    void Render();
    // From one thread at a time (the sync queue's producer), any thread.
    void OnMusicSync(std::uint32_t syncHandle, std::uint32_t channel, std::uint32_t data,
                     std::uintptr_t user);
    int NextId();
    Scene* CurrentScene();
    // Drops the syncs that arrived but have not reached the scene yet: a jump
    // to another place in the show leaves the notes heard before it behind.
    void DiscardSyncs();
    // Back to the state the registrations left, for a show that begins
    // again: every scene restarted in registration order (Scene::Restart),
    // no current or pending scene, no sync waiting, and the syncs' random
    // sequence from its start. The names, the ids and the sync watcher stay.
    // Only while no sync can arrive (the music stopped): a sync pushed
    // during it could reach the first scene of the new run.
    void Restart();
    // Called on the frame thread with each sync's user value (its instrument)
    // once the current scene has received it; null for none.
    using SyncWatcher = void (*)(std::uintptr_t user);
    void WatchSyncs(SyncWatcher watcher);

    Scene* currentScene;
    Scene* pendingScene;
    bool switchPending;
    std::map<std::string, Scene*> scenes;
    int lastId;

    // The most scenes the registry hands ids to (ids 0..MaxSceneId).
    static constexpr int MaxSceneId = 16;

private:
    void DeliverSyncs();

    SyncQueue syncs;
    // Set once the first scene is entered; syncs before that reach no scene.
    std::atomic<bool> anySceneEntered{false};
    // Sync handlers draw random numbers from a sequence of their own, so that
    // the frame thread's sequence (the star layout) does not depend on the music.
    RandomState syncRandom;
    SyncWatcher syncWatcher = nullptr;
};
