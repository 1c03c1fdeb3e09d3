/*
 * Keeps the scene registry: Register gives each new name the next id and runs its Init at once,
 * RequestSwitch only marks a scene as pending, and Update makes the switch, delivers the queued
 * music syncs, then updates the current scene. Update and Render assume a switch has already been
 * made.
 */
#include "scene/scene_manager.h"

#include <vector>

SceneManager::SceneManager()
    : currentScene(nullptr), pendingScene(nullptr), switchPending(false), lastId(-1) {}

SceneManager::~SceneManager() {
    scenes.clear();
}

SceneManager* SceneManager::GetInstance() {
    // The Singleton constructor records the new object, so dropping the result of new loses
    // nothing.
    if (!Instance()) new SceneManager();  // the constructor records itself
    return Instance();
}

void SceneManager::Register(const std::string& name, Scene* scene) {
    // A name already present keeps its first scene; the second scene gets no id and no Init.
    if (scenes.contains(name)) return;
    // Beyond the last id there is no room: further scenes are ignored like duplicates.
    if (lastId >= MaxSceneId) return;
    scenes[name] = scene;
    scene->SetId(NextId());
    scene->Init();
}

void SceneManager::RequestSwitch(const std::string& name) {
    const auto found = scenes.find(name);
    if (found == scenes.end()) return;
    pendingScene = found->second;
    switchPending = true;
}

void SceneManager::Update(float dt) {
    if (switchPending) {
        if (currentScene) currentScene->Leave();
        currentScene = pendingScene;
        currentScene->Enter();
        // Release pairs with the acquire in OnMusicSync, so the music thread queues syncs only
        // after the first Enter has finished.
        anySceneEntered.store(true, std::memory_order_release);
        pendingScene = nullptr;
        switchPending = false;
    }
    // Comes after the switch, so queued syncs reach the scene just entered, before its Update.
    DeliverSyncs();
    currentScene->Update(dt);
}

void SceneManager::Render() {
    currentScene->Render();
}

void SceneManager::OnMusicSync(std::uint32_t syncHandle, std::uint32_t channel, std::uint32_t data,
                               std::uintptr_t user) {
    if (!anySceneEntered.load(std::memory_order_acquire)) return;
    syncs.Push(MusicSync{syncHandle, channel, data, user});
}

void SceneManager::DeliverSyncs() {
    MusicSync sync;
    ScopedRandomState syncSequence(syncRandom);
    while (syncs.Pop(sync)) {
        currentScene->OnMusicSync(sync.syncHandle, sync.channel, sync.data, sync.user);
        if (syncWatcher) syncWatcher(sync.user);
    }
}

void SceneManager::WatchSyncs(SyncWatcher watcher) {
    syncWatcher = watcher;
}

void SceneManager::DiscardSyncs() {
    MusicSync sync;
    while (syncs.Pop(sync)) {
    }
}

void SceneManager::Restart() {
    anySceneEntered.store(false, std::memory_order_release);
    DiscardSyncs();
    currentScene = nullptr;
    pendingScene = nullptr;
    switchPending = false;
    syncRandom = RandomState{};
    // By id, the order their Inits first ran in.
    std::vector<Scene*> byId(static_cast<std::size_t>(lastId + 1), nullptr);
    // Ids come from NextId, so each slot holds one scene; names a (id 1) and b (id 0) restart as
    // b, then a, though the map visits a first.
    for (const auto& [name, scene] : scenes) byId[static_cast<std::size_t>(scene->GetId())] = scene;
    for (Scene* scene : byId) {
        if (scene) scene->Restart();
    }
}

int SceneManager::NextId() {
    return ++lastId;
}

Scene* SceneManager::CurrentScene() {
    return currentScene;
}
