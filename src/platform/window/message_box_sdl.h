#pragma once
// Our own message box, for when SDL cannot show one (an X server without core
// fonts, a desktop without zenity). Same contract as SDL_ShowMessageBox.

#include <SDL.h>

// 0 with *buttonId set to the chosen button's id (-1 when the box was closed
// with no button that Escape chooses); -1 when no box can be shown at all.
int ShowFallbackMessageBox(const SDL_MessageBoxData* box, int* buttonId);
