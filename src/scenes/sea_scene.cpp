#include "scenes/sea_scene.h"

void SeaScene::Init() {}
void SeaScene::Update(float) {}
void SeaScene::Enter() {}
void SeaScene::OnMusicSync(std::uint32_t, std::uint32_t, std::uint32_t, std::uintptr_t) {}
