/*
 * Turns each show event into one report: every Report function picks up to three numbers and a
 * printf-style text for its event, and Send hands them to the build's single sink, the file
 * natively or the page in a browser. Nothing is formatted or delivered while the sink is not open.
 * Frame, heard and look events skip formatting and carry only their name and numbers.
 */
#include "platform/report/show_report.h"

#include <cstdarg>
#include <cstdio>

#include "platform/report/report_sink.h"

namespace {

// Indexed by ShowEvent's value, so the names must stay in the enum's order; a new event needs its
// name at the same place.
constexpr const char* EventNames[] = {
    "question", "rejected", "resized", "window", "loaded", "seek", "playing",
    "scene",    "sync",     "time",    "frame",  "heard",  "gap",  "released",
    "look",     "quit",     "end",     "loop",   "failed", "exit",
};
// This checks only the count: a name moved out of place still compiles.
static_assert(sizeof EventNames / sizeof EventNames[0] == static_cast<int>(ShowEvent::Exit) + 1);

// One line: the event's name, then its text made printf-style, and the
// numbers the page reads.
void Send(ShowEvent event, double a, double b, double c, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

void Send(ShowEvent event, double a, double b, double c, const char* format, ...) {
    // Checked first so that nothing is formatted when no one listens; natively that is whenever
    // TESSEL_STATE is unset or empty.
    if (!ReportSinkOpen()) return;
    // The events of every frame or beat have no line: the file leaves them
    // out and the page reads their numbers, so nothing is formatted for them.
    if (ShowEventIsFrequent(event)) {
        DeliverReport(ReportedEvent{event, ShowEventName(event), "", {a, b, c}});
        return;
    }
    // A caption or a reason is a sentence at most: longer is cut, not overrun.
    char text[448];
    std::va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts and still ends the text: a 600-character caption keeps its first 447
    // characters.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    char line[512];
    // An empty text gives the bare name, e.g. "loaded" rather than "loaded " with a trailing
    // space. The longest names have 8 characters, so 8 + 1 + 447 fits in the 512 bytes.
    std::snprintf(line, sizeof line, text[0] ? "%s %s" : "%s", ShowEventName(event), text);
    DeliverReport(ReportedEvent{event, line, text, {a, b, c}});
}

}  // namespace

const char* ShowEventName(ShowEvent event) {
    return EventNames[static_cast<int>(event)];
}

bool ShowEventIsFrequent(ShowEvent event) {
    // The file sink tests this again, so these three events never reach the file even if they come
    // to DeliverReport some other way.
    return event == ShowEvent::Frame || event == ShowEvent::Heard || event == ShowEvent::Look;
}

bool OpenShowReport() {
    return OpenReportSink();
}

void CloseShowReport() {
    CloseReportSink();
}

bool ShowReportListened() {
    return ReportSinkOpen();
}

void ReportQuestion(bool yes) {
    Send(ShowEvent::Question, yes ? 1 : 0, 0, 0, "%s", yes ? "yes" : "no");
}

void ReportRejected(const char* why) {
    Send(ShowEvent::Rejected, 0, 0, 0, "%s", why);
}

void ReportResized(int width, int height, int desktopWidth, int desktopHeight) {
    Send(ShowEvent::Resized, width, height, 0, "%dx%d is larger than the desktop's %dx%d", width,
         height, desktopWidth, desktopHeight);
}

void ReportWindow(int width, int height, const char* mode) {
    Send(ShowEvent::Window, width, height, 0, "%dx%d %s", width, height, mode);
}

// Empty text, so the line is the name alone.
void ReportLoaded() {
    Send(ShowEvent::Loaded, 0, 0, 0, "%s", "");
}

void ReportSeek(double showSeconds) {
    Send(ShowEvent::Seek, showSeconds, 0, 0, "%.3f", showSeconds);
}

void ReportPlaying() {
    Send(ShowEvent::Playing, 0, 0, 0, "%s", "");
}

void ReportScene(const char* name, double showSeconds) {
    Send(ShowEvent::Scene, showSeconds, 0, 0, "%s %.3f", name, showSeconds);
}

void ReportSync(unsigned instrument, double showSeconds) {
    // The instrument is the first value and the time the second; instrument 3 at 12.5 s reads
    // "sync 3 12.500".
    Send(ShowEvent::Sync, instrument, showSeconds, 0, "%u %.3f", instrument, showSeconds);
}

void ReportTime(double showSeconds, double frameSeconds, long framesShown) {
    Send(ShowEvent::Time, showSeconds, frameSeconds, static_cast<double>(framesShown),
         "%.3f %.3f %ld", showSeconds, frameSeconds, framesShown);
}

void ReportFrame(double showSeconds) {
    Send(ShowEvent::Frame, showSeconds, 0, 0, "%.3f", showSeconds);
}

// Frames heard are written with no decimals, the queue to a tenth of a millisecond.
void ReportHeard(double framesHeard, double queuedMilliseconds) {
    Send(ShowEvent::Heard, framesHeard, queuedMilliseconds, 0, "%.0f %.1f", framesHeard,
         queuedMilliseconds);
}

void ReportGap(double soundGapMilliseconds) {
    Send(ShowEvent::Gap, soundGapMilliseconds, 0, 0, "%.1f", soundGapMilliseconds);
}

void ReportReleased(double lateMilliseconds) {
    Send(ShowEvent::Released, lateMilliseconds, 0, 0, "%.1f", lateMilliseconds);
}

void ReportLook() {
    Send(ShowEvent::Look, 0, 0, 0, "%s", "");
}

void ReportQuit(double showSeconds) {
    Send(ShowEvent::Quit, showSeconds, 0, 0, "%.3f", showSeconds);
}

void ReportEnd(double showSeconds) {
    Send(ShowEvent::End, showSeconds, 0, 0, "%.3f", showSeconds);
}

void ReportLoop(int loop) {
    Send(ShowEvent::Loop, loop, 0, 0, "%d", loop);
}

void ReportFailed(const char* caption) {
    Send(ShowEvent::Failed, 0, 0, 0, "%s", caption);
}

void ReportExit(int code) {
    Send(ShowEvent::Exit, code, 0, 0, "%d", code);
}
