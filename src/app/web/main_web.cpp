// The program in the browser: the native programs' run (app/show_run.h),
// its report kept by the page (platform/report/report_page_web.cpp), the
// start time handed in as --t=SECONDS from the page's #t=, the screen as
// --size=WxH, the size the page picked. Each showing is a fresh instance of
// the program, so nothing here is ever reset.

#include "app/show_run.h"

int main(int argc, char** argv) {
    // The page learns how the showing ended from the report (its exit
    // event); the runtime is not asked to report an exit code as well.
    RunShow(argc, argv);
    return 0;
}
