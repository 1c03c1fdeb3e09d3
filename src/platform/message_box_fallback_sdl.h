#pragma once
// Our own message box, for when SDL cannot show one (an X server without core
// fonts, a desktop without zenity). Same contract as SDL_ShowMessageBox.

#include <SDL.h>

// With no display SDL falls back to video drivers that show nothing
// (offscreen, dummy): true when the running driver is not one of those, or
// when the user asked for it by name.
bool SdlVideoIsVisible();

// 0 with *buttonId set to the chosen button's id (-1 when the box was closed
// with no button that Escape chooses); -1 when no box can be shown at all.
int ShowFallbackMessageBox(const SDL_MessageBoxData* box, int* buttonId);
