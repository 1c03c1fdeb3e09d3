/*
 * Every scene draws the leading cubeCount cubes, starting at MaxCubes; Restart resets that count
 * before Init.
 */
#include "scene/scene.h"

#include "render/cube_arrays.h"
#include "render/cube_renderer.h"

Scene::Scene() : cubeCount(MaxCubes) {}

void Scene::Leave() {}

void Scene::Render() {
    DrawCubes(cubeCount);
}

void Scene::SetId(int newId) {
    id = newId;
}

int Scene::GetId() {
    return id;
}

void Scene::Restart() {
    cubeCount = MaxCubes;
    Init();
}
