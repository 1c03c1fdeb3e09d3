#pragma once
// The show's fixed screen size W x H. The two programs are built with the
// height as a compile definition (720, 1080); the capture tool chooses it at
// run time. The screen and the perspective are 16:9 in every case.

// A screen's width from its height: 720 -> 1280, 1080 -> 1920.
constexpr int ScreenWidthFor(int height) {
    return height * 16 / 9;
}

int ScreenWidth();
int ScreenHeight();
