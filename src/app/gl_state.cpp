#include "app/gl_state.h"

#include <GL/gl.h>

#include "app/screen_size.h"
#include "platform/gl/glu_subset.h"

void SetUpShowProjection() {
    glMatrixMode(GL_PROJECTION);
    GluPerspective(45.0, 16.0 / 9.0, 1.0, 1000.0);
    // The screen may lie in the middle of a larger window (a desktop of
    // another shape): the bars around it are only ever cleared.
    glViewport(ScreenOriginX(), ScreenOriginY(), ScreenWidth(), ScreenHeight());
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
}
