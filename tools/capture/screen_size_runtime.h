/*
 * Sets the screen size that ScreenWidth and ScreenHeight report.
 */
#pragma once
void SetCaptureScreenSize(int width, int height);
