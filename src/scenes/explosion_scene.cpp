#include "scenes/explosion_scene.h"

void ExplosionScene::Init() {}
void ExplosionScene::Update(float) {}
void ExplosionScene::Enter() {}
void ExplosionScene::OnMusicSync(std::uint32_t, std::uint32_t, std::uint32_t, std::uintptr_t) {}
