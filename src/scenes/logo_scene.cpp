#include "scenes/logo_scene.h"

void LogoScene::Init() {}
void LogoScene::Update(float) {}
void LogoScene::Enter() {}
void LogoScene::OnMusicSync(std::uint32_t, std::uint32_t, std::uint32_t, std::uintptr_t) {}
