#pragma once
// The show started part-way, as --t=SECONDS and the page's #t=SECONDS ask:
// the show is brought to that time the way the capture tool reaches it (the
// show stepper at 60 steps a second, the scenes stepped without drawing, each
// step's instrument syncs from the music skipped up to it), so the scenes
// stand exactly where a capture's frame at that time shows them. Then the music
// plays on from there, and the show's clock runs on the system clock, reading
// that time when the music's sound at it is heard.

// After start-up (DemoInit), before the first frame step. Nothing is done for
// 0 or less; beyond the show's length it stops at the end, which the next
// frame step reports.
void SeekShow(float seconds);
