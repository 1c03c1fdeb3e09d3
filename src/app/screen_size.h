#pragma once
// The show's screen size W x H: the 16:9 picture the show draws, in pixels.
// Each native program starts at the size it was built for (720 or 1080 rows,
// a compile definition); every program may choose another before start-up
// (--size, the capture's --size, the page's pick). The perspective is 16:9
// whatever the pixels, so the scenes never depend on them.
//
// The rule for any size (see LayoutHeightFor, ScaleLayoutPixels): the two
// sizes the show was made for, 1280x720 and 1920x1080, keep their own
// layouts exactly. Any other height takes the layout of the nearer of the two
// (360..899 rows the 720 one, 900..2160 the 1080 one) scaled by its height:
// the loading screen's boxes, pen and fonts, and the credits' font, line
// spacing, scroll and wobble. Text is rasterised at the scaled height, never
// a small bitmap stretched, so it is as sharp at 2160 rows as at 1080. Two
// layouts instead of one scaled from a single size because the two sizes
// were never proportional (the credits' 60-pixel font is a twelfth of 720
// rows and an eighteenth of 1080), and a picture at 1440 or 2160 should look
// like the 1080 show, sharper, not like the 720 one.

// The range of heights a screen may have: below 360 rows the loading
// screen's 1-pixel pen and the credits' glyphs lose their shapes; 2160 rows
// (3840x2160) is the largest screen and video a viewer has today.
constexpr int MinScreenHeight = 360;
constexpr int MaxScreenHeight = 2160;

// A screen's width from its height: 720 -> 1280, 1080 -> 1920, 2160 -> 3840.
constexpr int ScreenWidthFor(int height) {
    return height * 16 / 9;
}

// Whether width x height is a 16:9 screen the show draws: a height in range
// and a width within a pixel of 16/9 of it (1366x768 and 1365x768 both).
constexpr bool IsShowScreenSize(int width, int height) {
    if (height < MinScreenHeight || height > MaxScreenHeight) return false;
    const int excess = 9 * width - 16 * height;
    return excess > -9 && excess < 9;
}

int ScreenWidth();
int ScreenHeight();

// Before start-up only: the size the show draws at (IsShowScreenSize holds).
void SetScreenSize(int width, int height);
// The same with the width from the height.
void SetScreenHeight(int height);

// Where the screen lies in its window, from the window's bottom-left corner:
// (0, 0) unless the window is larger than the screen (a full-screen window
// on a desktop of another shape, the picture letterboxed in its middle).
void SetScreenOrigin(int x, int y);
int ScreenOriginX();
int ScreenOriginY();

// The height of the layout a screen of this height takes: 720 or 1080.
constexpr int LayoutHeightFor(int height) {
    return height < 900 ? 720 : 1080;
}

// A length in pixels of that layout, on a screen of this height: rounded to
// the nearest pixel, halves up; exactly `length` at 720 and 1080 rows.
constexpr int ScaleLayoutPixels(int length, int height) {
    const long long layout = LayoutHeightFor(height);
    const long long scaled = (2LL * length * height + layout) / (2 * layout);
    return static_cast<int>(scaled);
}

// The same for the current screen, and its scale as a float (1.0f at 720
// and 1080 rows, so a length multiplied by it is unchanged there).
int ScaleLayoutPixels(int length);
float LayoutScale();
