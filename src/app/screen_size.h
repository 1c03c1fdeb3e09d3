#pragma once
// The show's fixed screen size W x H. The two native programs are built with
// the height as a compile definition (720, 1080); the capture tool and the
// browser program choose it at run time, before start-up. The screen and the
// perspective are 16:9 in every case.

// A screen's width from its height: 720 -> 1280, 1080 -> 1920.
constexpr int ScreenWidthFor(int height) {
    return height * 16 / 9;
}

int ScreenWidth();
int ScreenHeight();

// Only where the height is chosen at run time: 720 or 1080, before start-up.
void SetScreenHeight(int height);
