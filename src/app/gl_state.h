#pragma once
// The fixed-function state the show starts from on a fresh context: the
// 45 degree, 16:9 perspective (multiplied onto the identity the new context
// holds), the viewport of the screen size, model-view mode, back-face culling
// and the depth test. The cube renderer captures this projection at set-up.
void SetUpShowProjection();

// Whether the current context can draw a screen of width x height: its
// largest viewport and renderbuffer (which a context need only make 1024
// pixels wide) take it. Asked once the context is current.
bool ContextTakesScreen(int width, int height);

// The same rule on the limits themselves, for the page and the tests.
constexpr bool LimitsTakeScreen(int width, int height, int maxViewportWidth, int maxViewportHeight,
                                int maxRenderbufferSize) {
    return width <= maxViewportWidth && height <= maxViewportHeight &&
           width <= maxRenderbufferSize && height <= maxRenderbufferSize;
}
