#pragma once
// Where the show's report goes (show_report.h): one sink per build, the file
// natively (report_file.cpp), the page in a browser (report_page_web.cpp).
// show_report.cpp makes each event's line and values; a sink only delivers.

#include "platform/report/show_report.h"

struct ReportedEvent {
    ShowEvent event;
    // The line as the file writes it, the event's name first.
    const char* line;
    // The text after the name, as the file writes it.
    const char* text;
    // The event's numbers, in the line's order (unused ones are 0).
    double values[3];
};

bool OpenReportSink();
void CloseReportSink();
bool ReportSinkOpen();
void DeliverReport(const ReportedEvent& event);
