#pragma once
// The running show's state, a line per event, for whoever needs to know what
// the program is doing rather than guess it from a screenshot (the end-to-end
// tests). Off unless the environment variable TESSEL_STATE names a file; then
// each line is written and flushed as it happens. Reporting only reads the
// show's state: nothing here changes a frame.
//
//   question yes|no         the start-up question's answer
//   rejected TEXT           a --size= the show cannot draw, and why
//   resized TEXT            a --size= larger than the desktop, and what opens
//   window WxH MODE         the show's screen: fullscreen (the display
//                           switched to it), desktop (a borderless window at
//                           the desktop's resolution, the screen in its
//                           middle) or windowed
//   loaded                  start-up is done, the music is playing
//   seek SECONDS            a start part-way (--t=) has brought the show there
//   playing                 the frame loop begins
//   scene NAME SECONDS      the scene that became current, at that show time
//   sync INSTRUMENT SECONDS a note's sync reached the current scene
//   time SECONDS FRAME N    the show time of a frame, how long the frame
//                           before it took (seconds), and the frames shown
//                           since the loop began; at most four a second
//   quit SECONDS            Esc, the close box or a signal asked to quit
//   end SECONDS             the show reached its end
//   loop N                  on a loop (--loop): the show begins again from
//                           its start, for the Nth time (2 after the first
//                           end); its scene and time lines count from 0 again
//   failed CAPTION          a start-up step failed (its box follows)
//   exit CODE               the program is about to end with this code
//
// Show times are seconds with three decimals, as the frame step read them.

// Opens the channel named by TESSEL_STATE, if any; returns false only when a
// file was named and could not be opened (the show plays on regardless).
bool OpenStateChannel();
void CloseStateChannel();
bool StateChannelOpen();

// One line, printf-style, without its newline.
void ReportState(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One line of the event's name and the show time of the frame last stepped.
void ReportStateAtShowTime(const char* event);

// The show has begun again (DemoRestart) for the loop-th time: a line, and
// the scene and time lines start over as at the first frame.
void ReportLoop(int loop);

// After each frame step: the scene that became current, and the show time
// when a quarter of a second has passed since the last time line. Also
// reports every sync the scenes receive from now on.
void ReportFrameState();
