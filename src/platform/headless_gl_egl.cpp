// ---------------------------------------------------------------------------
// Headless OpenGL on EGL
// STANDS IN FOR: the window, the device context and the WGL context of the
//   original platform, where no display exists (tests, the capture tool).
// PLATFORM: Mesa's surfaceless EGL platform (EGL_MESA_platform_surfaceless);
//   with no GPU Mesa renders with llvmpipe. Desktop OpenGL, compatibility
//   profile, so the fixed-function matrix stack and client arrays work.
// LIMITATIONS: one context per process, current on the thread that opened
//   it; no buffer swap: the frame is read back with glReadPixels.
// DEPENDENCIES: libEGL and libGL (glvnd), Mesa's EGL and DRI drivers.
// ---------------------------------------------------------------------------
#include "platform/headless_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/gl_proc.h"

namespace {

struct HeadlessPlatform {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint framebuffer = 0;
    GLuint colorBuffer = 0;
    GLuint depthBuffer = 0;
    int width = 0;
    int height = 0;
    int depthBits = 0;
} platform;

struct FramebufferFunctions {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers;
};

GlProc EglLookup(const char* name) { return eglGetProcAddress(name); }

template <typename T>
T Lookup(const char* name) {
    return reinterpret_cast<T>(eglGetProcAddress(name));
}

FramebufferFunctions LoadFramebufferFunctions() {
    return FramebufferFunctions{
        Lookup<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers"),
        Lookup<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer"),
        Lookup<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers"),
        Lookup<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer"),
        Lookup<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage"),
        Lookup<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer"),
        Lookup<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus"),
        Lookup<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers"),
        Lookup<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers"),
    };
}

bool Fail(std::string* error, const char* reason) {
    if (error) *error = reason;
    CloseHeadlessGl();
    return false;
}

bool AttachDepth(const FramebufferFunctions& fb, GLenum format, int bits) {
    fb.bindRenderbuffer(GL_RENDERBUFFER, platform.depthBuffer);
    fb.renderbufferStorage(GL_RENDERBUFFER, format, platform.width, platform.height);
    fb.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                               platform.depthBuffer);
    if (glGetError() != GL_NO_ERROR) return false;
    if (fb.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    platform.depthBits = bits;
    return true;
}

}  // namespace

bool OpenHeadlessGl(int width, int height, std::string* error) {
    auto getPlatformDisplay =
        Lookup<PFNEGLGETPLATFORMDISPLAYEXTPROC>("eglGetPlatformDisplayEXT");
    if (!getPlatformDisplay) return Fail(error, "eglGetPlatformDisplayEXT is missing");
    platform.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (platform.display == EGL_NO_DISPLAY) return Fail(error, "no surfaceless EGL display");
    if (!eglInitialize(platform.display, nullptr, nullptr)) return Fail(error, "eglInitialize failed");
    if (!eglBindAPI(EGL_OPENGL_API)) return Fail(error, "desktop OpenGL is not available on EGL");

    // Nothing is drawn to an EGL surface, so any config that renders desktop
    // OpenGL serves; without one, a config-less context (EGL_KHR_no_config_context).
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglChooseConfig(platform.display, configAttributes, &config, 1, &configCount) ||
        configCount == 0) {
        config = static_cast<EGLConfig>(nullptr);  // EGL_NO_CONFIG_KHR
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    platform.context = eglCreateContext(platform.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (platform.context == EGL_NO_CONTEXT) return Fail(error, "eglCreateContext failed");
    if (!eglMakeCurrent(platform.display, EGL_NO_SURFACE, EGL_NO_SURFACE, platform.context)) {
        return Fail(error, "eglMakeCurrent without a surface failed");
    }

    platform.width = width;
    platform.height = height;
    const FramebufferFunctions fb = LoadFramebufferFunctions();
    fb.genFramebuffers(1, &platform.framebuffer);
    fb.bindFramebuffer(GL_FRAMEBUFFER, platform.framebuffer);
    fb.genRenderbuffers(1, &platform.colorBuffer);
    fb.bindRenderbuffer(GL_RENDERBUFFER, platform.colorBuffer);
    fb.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    fb.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                               platform.colorBuffer);
    fb.genRenderbuffers(1, &platform.depthBuffer);
    if (!AttachDepth(fb, GL_DEPTH_COMPONENT32, 32) && !AttachDepth(fb, GL_DEPTH_COMPONENT24, 24)) {
        return Fail(error, "no complete framebuffer with a depth buffer");
    }
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    SetGlProcLoader(EglLookup);
    return true;
}

void CloseHeadlessGl() {
    if (platform.context != EGL_NO_CONTEXT) {
        eglMakeCurrent(platform.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(platform.display, platform.context);
    }
    if (platform.display != EGL_NO_DISPLAY) eglTerminate(platform.display);
    platform = HeadlessPlatform{};
    SetGlProcLoader(nullptr);
}

std::vector<std::uint8_t> ReadHeadlessFrame() {
    const std::size_t rowBytes = static_cast<std::size_t>(platform.width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * platform.height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFinish();
    glReadPixels(0, 0, platform.width, platform.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
    for (int row = 0; row < platform.height; ++row) {
        const auto* from = bottomUp.data() + rowBytes * (platform.height - 1 - row);
        std::copy(from, from + rowBytes, topDown.data() + rowBytes * row);
    }
    // A window shows no alpha: the cubes write theirs (often 0 for text), but
    // what the viewer sees is opaque.
    for (std::size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;
    return topDown;
}

int HeadlessDepthBits() { return platform.depthBits; }
