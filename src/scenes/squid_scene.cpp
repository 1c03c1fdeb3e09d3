#include "scenes/squid_scene.h"

void SquidScene::Init() {}
void SquidScene::Update(float) {}
void SquidScene::Enter() {}
void SquidScene::OnMusicSync(std::uint32_t, std::uint32_t, std::uint32_t, std::uintptr_t) {}
