/*
 * Implements every Scene hook by appending "name.event" to a log the caller owns. A log shared by
 * several scenes therefore shows their calls interleaved in order. Update also keeps its dt.
 */
#pragma once
// A scene that writes what happens to it into a shared log.

#include <cstdint>
#include <string>
#include <vector>

#include "scene/scene.h"

class RecordingScene : public Scene {
public:
    // The log is borrowed, not owned, and must outlive the scene.
    RecordingScene(std::string name, std::vector<std::string>* log)
        : name(std::move(name)), log(log) {}

    void Init() override { Write("Init"); }
    void Leave() override { Write("Leave"); }
    void Update(float dt) override {
        lastDt = dt;
        Write("Update");
    }
    void Render() override { Write("Render"); }
    void Enter() override { Write("Enter"); }
    void OnMusicSync(std::uint32_t, std::uint32_t, std::uint32_t data,
                     std::uintptr_t user) override {
        // Only user and data are written; the other two arguments are dropped.
        Write("Sync " + std::to_string(user) + ":" + std::to_string(data));
    }

    std::string name;
    std::vector<std::string>* log;
    // Stays -1 until the first Update.
    float lastDt = -1.0f;

private:
    void Write(const std::string& event) { log->push_back(name + "." + event); }
};
