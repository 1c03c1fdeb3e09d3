#include "scenes/spinning_cube.h"

void SpinningCube::Init() {}
void SpinningCube::Update(float) {}
void SpinningCube::Enter() {}
void SpinningCube::OnMusicSync(std::uint32_t, std::uint32_t, std::uint32_t, std::uintptr_t) {}
