#pragma once
// What the show reports while it runs, for whoever must know what the
// program is doing rather than guess it from its pictures: the end-to-end
// tests, the page's tests and the page itself. Every event the show reports
// is listed here, one call each; where the events go is the sink the build
// links (report_sink.h):
//
//   natively      report_file.cpp       a line per event, written and flushed
//                                       as it happens, in the file the
//                                       environment variable TESSEL_STATE
//                                       names (off without it)
//   in a browser  report_page_web.cpp   window.tesselStats, the page's
//                                       counters (report_page_web.js)
//
// Reporting only reads the show's state: nothing here changes a frame. Show
// times are seconds with three decimals, as the frame step read them. The
// events, in the order a showing meets them, as the file's lines:
//
//   question yes|no         the start-up question's answer
//   rejected TEXT           a --size= the show cannot draw, and why
//   resized TEXT            a --size= larger than the desktop, and what opens
//   window WxH MODE         the show's screen: fullscreen (the display
//                           switched to it), desktop (a borderless window at
//                           the desktop's resolution, the screen in its
//                           middle; the browser's full screen) or windowed
//   loaded                  start-up is done, the music is playing
//   seek SECONDS            a start part-way (--t=) has brought the show there
//   playing                 the frame loop begins
//   scene NAME SECONDS      the scene that became current, at that show time
//   sync INSTRUMENT SECONDS a note's sync reached the current scene
//   time SECONDS FRAME N    the show time of a frame, how long the frame
//                           before it took (seconds), and the frames shown
//                           since the loop began; at most four a second
//   frame SECONDS           a frame is about to be presented (every frame)
//   heard FRAMES QUEUED     after each pump of the sound: the stream frames
//                           heard and the milliseconds queued ahead
//   gap MILLISECONDS        the sound ran dry once more; the gaps' sum so far
//   released MILLISECONDS   a held sync was released this long after its
//                           note was heard
//   look                    the held syncs were looked at once more
//   quit SECONDS            Esc, the close box or a signal asked to quit
//   end SECONDS             the show reached its end
//   loop N                  on a loop (--loop): the show begins again from
//                           its start, for the Nth time (2 after the first
//                           end); its scene and time lines count from 0 again
//   failed CAPTION          a start-up step failed (its box follows)
//   exit CODE               the program is about to end with this code
//
// frame, heard and look come with every frame or every beat of the page and
// are for the page alone: the file leaves them out. heard, gap, released and
// look are the browser's sound and syncs (a thread releases them natively,
// unreported). The page adds one of its own, late, a callback of an ended
// showing that arrived and was not run (report_page_web.js).

enum class ShowEvent {
    Question,
    Rejected,
    Resized,
    Window,
    Loaded,
    Seek,
    Playing,
    Scene,
    Sync,
    Time,
    Frame,
    Heard,
    Gap,
    Released,
    Look,
    Quit,
    End,
    Loop,
    Failed,
    Exit,
};

// The event's name as both sinks write it: "question" ... "exit".
const char* ShowEventName(ShowEvent event);

// Whether the event comes every frame or every beat of the page.
bool ShowEventIsFrequent(ShowEvent event);

// Opens the sink (natively, the file TESSEL_STATE names, if any); returns
// false only when a file was named and could not be opened (the show plays
// on regardless). In a page, a showing's counters start from nothing.
bool OpenShowReport();
void CloseShowReport();
// Whether anyone is told: work done only to report can be skipped without.
bool ShowReportListened();

void ReportQuestion(bool yes);
void ReportRejected(const char* why);
void ReportResized(int width, int height, int desktopWidth, int desktopHeight);
void ReportWindow(int width, int height, const char* mode);
void ReportLoaded();
void ReportSeek(double showSeconds);
void ReportPlaying();
void ReportScene(const char* name, double showSeconds);
void ReportSync(unsigned instrument, double showSeconds);
void ReportTime(double showSeconds, double frameSeconds, long framesShown);
void ReportFrame(double showSeconds);
void ReportHeard(double framesHeard, double queuedMilliseconds);
void ReportGap(double soundGapMilliseconds);
void ReportReleased(double lateMilliseconds);
void ReportLook();
void ReportQuit(double showSeconds);
void ReportEnd(double showSeconds);
void ReportLoop(int loop);
void ReportFailed(const char* caption);
void ReportExit(int code);
