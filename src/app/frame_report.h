#pragma once
// What each frame of the show reports (platform/report/show_report.h): the
// scene that became current, the syncs the scenes receive, the show time at
// most four times a second, and the frame itself.

// After each frame step, before the frame is presented.
void ReportFrameState();

// The show reached its end, or was asked to quit, at the show time of the
// frame last stepped.
void ReportShowEnd();
void ReportShowQuit();

// The show has begun again (DemoRestart) for the loop-th time: reported, and
// the scene and time lines start over as at the first frame.
void ReportShowLoop(int loop);
