#pragma once
// A stand-in for the music library that records the calls the show makes.

#include <string>
#include <vector>

#include "music/music.h"

struct FakeMusicCall {
    std::string name;
    DWORD handle;
    DWORD attribute;
    float value;
    DWORD time;
};

std::vector<FakeMusicCall>& FakeMusicCalls();
