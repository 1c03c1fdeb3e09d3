#include "scenes/starfield_scene.h"

void StarfieldScene::Init() {}
void StarfieldScene::Update(float) {}
void StarfieldScene::Enter() {}
void StarfieldScene::OnMusicSync(std::uint32_t, std::uint32_t, std::uint32_t, std::uintptr_t) {}
void StarfieldScene::DrawCredits() {}
