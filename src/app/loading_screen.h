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
extern GlyphFace* smallFont;  // cell height 36
extern GlyphFace* largeFont;  // cell height 70

void CreateLoadingScreenBrushesAndFonts();

// The bar's right edge (excluded) for a progress value on a screen W wide.
int LoadingBarRight(int value, int screenWidth);

// The percentage line for a progress value, e.g. "Loading...  50" for 100.
void FormatLoadingText(int value, char (&text)[32]);
