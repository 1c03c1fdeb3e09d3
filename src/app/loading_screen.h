#pragma once
// The loading screen shown while start-up prepares the show: black, the title
// "Tessel", the percentage and a white bar in a white frame. Start-up reaches
// it only through a ProgressCallback.

#include <cstdint>

struct GlyphFace;

// report(context, value) with value 0 (nothing done) .. 200 (done).
struct ProgressCallback {
    void* context;
    void (*report)(void* context, int value);
};

// The program's report function; context is the AppWindow. Repaints the
// whole screen in a W x H pixel projection and presents it at once. Leaves the
// OpenGL state (matrices, viewport, culling, depth test) as it found it.
void DrawLoadingScreen(void* context, int value);

struct Brush {
    std::uint8_t red, green, blue;
};

// Made once with the window and kept until the process ends.
extern Brush blackBrush;
extern Brush whiteBrush;
extern GlyphFace* smallFont;  // cell height 36 in the layout, scaled to the screen
extern GlyphFace* largeFont;  // cell height 70 in the layout, scaled to the screen

void CreateLoadingScreenBrushesAndFonts();

// The bar's right edge (excluded) for a progress value on a screen W wide,
// in the layout of 1280x720 or 1920x1080.
int LoadingBarRight(int value, int screenWidth);

// The same on a screen of any height: the edge in the layout the screen
// takes (screen_size.h), scaled to its pixels.
int ScaledLoadingBarRight(int value, int screenHeight);

// The percentage line for a progress value, e.g. "Loading...  50" for 100.
void FormatLoadingText(int value, char (&text)[32]);
