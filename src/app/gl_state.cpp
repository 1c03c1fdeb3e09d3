#include "app/gl_state.h"

#include <GL/gl.h>
#include <GL/glext.h>  // GL_MAX_RENDERBUFFER_SIZE, past mingw-w64's OpenGL 1.1

#include "app/screen_size.h"
#include "platform/gl/glu_subset.h"

bool ContextTakesScreen(int width, int height) {
    GLint viewport[2] = {0, 0};
    GLint renderbuffer = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    // A context that answers nothing (a stand-in without the query) is
    // taken at its word that it draws what it was made for.
    if (viewport[0] <= 0 || renderbuffer <= 0) return true;
    return LimitsTakeScreen(width, height, viewport[0], viewport[1], renderbuffer);
}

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
