#pragma once
// The show's fixed screen size W x H. The two programs are built with it as a
// compile definition (1280 x 720, 1920 x 1080); the capture tool chooses it
// at run time. The perspective aspect is 16:9 in every case.

int ScreenWidth();
int ScreenHeight();
