// The program: asks whether to run full screen, brings up the window, checks
// the OpenGL context, prepares the show behind the loading screen, then runs
// the frame loop until Esc, the close box or the end of the show
// (app/show_run.h). Exit code 0 once the show has run; a failed start-up says
// so in one message box, shown after the window is gone, and ends with its
// step's code. The only argument read is --t=SECONDS, a start part-way.

#include "app/show_run.h"

int main(int argc, char** argv) {
    return RunShow(argc, argv);
}
