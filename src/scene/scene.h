#pragma once
// The interface through which the show drives each of its parts.

#include <cstdint>

class Scene {
public:
    Scene();

    virtual void Init() = 0;
    virtual void Leave();
    virtual void Update(float dt) = 0;
    virtual void Render();
    virtual void Enter() = 0;
    virtual void OnMusicSync(std::uint32_t syncHandle, std::uint32_t channel, std::uint32_t data,
                             std::uintptr_t user) = 0;
    virtual void SetId(int newId);
    virtual int GetId();
    // Back to the state its registration left it in (as constructed, then
    // Init), for a show that begins again: cubeCount from its constructor,
    // then Init. A scene whose Init leaves fields as they stand, or makes
    // what a run never changes (a font), puts them back itself.
    virtual void Restart();

    // Leading entries of the cube arrays that Render draws, 0..MaxCubes.
    int cubeCount;
    int id{};

protected:
    // Scenes live until the process ends; nothing deletes one through this type.
    ~Scene() = default;
};
