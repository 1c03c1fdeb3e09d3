// The program in the browser: the native programs' run (app/show_run.h),
// watched by the page: the show's state and each frame reported as they
// happen, the start time handed in as --t=SECONDS from the page's #t=, the
// screen as --size=WxH, the size the page picked. Each showing is a fresh
// instance of the program, so nothing here is ever reset.

#include "app/show_run.h"
#include "platform/window/page_web.h"

int main(int argc, char** argv) {
    // The page learns of a failed start-up from the "failed" state; the
    // runtime is not asked to report an exit code that nobody reads.
    RunShow(argc, argv, ShowWatcher{ReportShowState, ReportShowFrame});
    return 0;
}
