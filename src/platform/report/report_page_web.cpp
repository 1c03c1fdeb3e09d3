// ---------------------------------------------------------------------------
// The show's report in a browser page
// STANDS IN FOR: the native programs' report file (report_file.cpp): a page
//   has no file its watchers can read, so the report is kept in the page's
//   window.tesselStats, and the page (src/app/web/page.js) is told of each
//   step of the show's life.
// LIMITATIONS: what the page keeps is counters and the latest values, not a
//   log (report_page_web.js says which); under node (the checksum program)
//   there is no page and nothing is kept.
// DEPENDENCIES: emscripten (--js-library report_page_web.js).
// ---------------------------------------------------------------------------
#include "platform/report/report_sink.h"

extern "C" {
// report_page_web.js
void PageStatsOpen();
void PageStatsReport(const char* name, const char* text, double a, double b, double c);
}

bool OpenReportSink() {
    PageStatsOpen();
    return true;
}

void CloseReportSink() {}

bool ReportSinkOpen() {
    return true;
}

void DeliverReport(const ReportedEvent& event) {
    PageStatsReport(ShowEventName(event.event), event.text, event.values[0], event.values[1],
                    event.values[2]);
}
