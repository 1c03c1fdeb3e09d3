#pragma once
// What the SDL window and its own message boxes share. Private to this folder.

// With no display SDL falls back to video drivers that show nothing
// (offscreen, dummy): true when the running driver is not one of those, or
// when the user asked for it by name.
bool SdlVideoIsVisible();
