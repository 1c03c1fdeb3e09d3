// ---------------------------------------------------------------------------
// Headless OpenGL on EGL
// STANDS IN FOR: the window, the device context and the WGL context of the
//   original platform, where no display exists (tests, the capture tool).
// PLATFORM: Mesa's surfaceless EGL platform (EGL_MESA_platform_surfaceless);
//   with no GPU Mesa renders with llvmpipe. Where that platform is missing
//   (NVIDIA's driver offers only devices), the first EGL device that gives a
//   desktop OpenGL context (EGL_EXT_device_enumeration, EGL_EXT_platform_device).
//   TESSEL_EGL_PLATFORM=surfaceless or =device picks one, with no fallback.
//   Desktop OpenGL, compatibility profile, so the fixed-function matrix stack
//   and client arrays work.
// LIMITATIONS: one context per process, current on the thread that opened
//   it, and at most one more sharing its objects for a reading thread; a
//   framebuffer within the driver's GL_MAX_VIEWPORT_DIMS and
//   GL_MAX_RENDERBUFFER_SIZE (16384 on llvmpipe), refused beyond them; no
//   buffer swap: the frame is read back with glReadPixels.
// DEPENDENCIES: libEGL and libGL (glvnd), Mesa's EGL and DRI drivers.
// ---------------------------------------------------------------------------
#include <EGL/egl.h>
#include <EGL/eglext.h>
// glvnd's libGL exports every entry point and dispatches it to the context
// current on the thread, the EGL one included, so none is looked up by hand.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/gl/gl_proc.h"
#include "platform/headless/frame_pixels.h"
#include "platform/headless/headless_gl.h"

namespace {

struct Framebuffer {
    GLuint framebuffer = 0;
    GLuint colorBuffer = 0;
    GLuint depthBuffer = 0;
};

struct HeadlessPlatform {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    EGLContext readContext = EGL_NO_CONTEXT;  // shares the context's objects
    Framebuffer own;                          // the one the context draws into
    std::vector<Framebuffer> added;           // AddHeadlessFramebuffer's
    int width = 0;
    int height = 0;
    GLenum depthFormat = 0;
    int depthBits = 0;
} platform;

GlProc EglLookup(const char* name) {
    return eglGetProcAddress(name);
}

template <typename T>
T Lookup(const char* name) {
    return reinterpret_cast<T>(eglGetProcAddress(name));
}

const EGLint ContextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                    EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};

bool Fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    CloseHeadlessGl();
    return false;
}

bool NoGl(std::string* error, const char* reason) {
    return Fail(error, std::string("no OpenGL: ") + reason);
}

// Empty when this context can draw a width x height framebuffer whole, else
// why not: a renderbuffer or a viewport beyond the driver's limits would
// leave the framebuffer incomplete or the picture cut.
std::string SizeBeyondLimits(int width, int height) {
    GLint viewport[2] = {0, 0};
    GLint renderbuffer = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    const int largestWidth = std::min(viewport[0], renderbuffer);
    const int largestHeight = std::min(viewport[1], renderbuffer);
    if (width <= largestWidth && height <= largestHeight) return "";
    return std::to_string(width) + "x" + std::to_string(height) +
           " is larger than this OpenGL draws: at most " + std::to_string(largestWidth) + "x" +
           std::to_string(largestHeight) + " (GL_MAX_VIEWPORT_DIMS " + std::to_string(viewport[0]) +
           "x" + std::to_string(viewport[1]) + ", GL_MAX_RENDERBUFFER_SIZE " +
           std::to_string(renderbuffer) + ")";
}

void DeleteFramebuffer(const Framebuffer& made) {
    glDeleteRenderbuffers(1, &made.colorBuffer);
    glDeleteRenderbuffers(1, &made.depthBuffer);
    glDeleteFramebuffers(1, &made.framebuffer);
}

// A complete width x height framebuffer with RGBA8 colour and the given depth
// format, left bound; false (and nothing left behind) where the driver
// cannot make it.
bool MakeFramebuffer(GLenum depthFormat, Framebuffer* made) {
    *made = Framebuffer{};
    glGenFramebuffers(1, &made->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, made->framebuffer);
    glGenRenderbuffers(1, &made->colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, made->colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, platform.width, platform.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              made->colorBuffer);
    glGenRenderbuffers(1, &made->depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, made->depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, platform.width, platform.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              made->depthBuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    if (glGetError() == GL_NO_ERROR &&
        glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        return true;
    }
    DeleteFramebuffer(*made);
    *made = Framebuffer{};
    return false;
}

bool HasClientExtension(const char* name) {
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions) return false;
    const std::string all = std::string(" ") + extensions + " ";
    return all.find(std::string(" ") + name + " ") != std::string::npos;
}

// An initialised display that renders desktop OpenGL, or EGL_NO_DISPLAY.
EGLDisplay Initialised(EGLDisplay display) {
    if (display == EGL_NO_DISPLAY) return EGL_NO_DISPLAY;
    if (eglInitialize(display, nullptr, nullptr) && eglBindAPI(EGL_OPENGL_API)) return display;
    eglTerminate(display);
    return EGL_NO_DISPLAY;
}

const char* OpenSurfacelessDisplay(PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay) {
    if (!HasClientExtension("EGL_MESA_platform_surfaceless")) return "no surfaceless EGL platform";
    platform.display = Initialised(
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr));
    return platform.display == EGL_NO_DISPLAY ? "no surfaceless EGL display with desktop OpenGL"
                                              : nullptr;
}

const char* OpenDeviceDisplay(PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay) {
    auto queryDevices = Lookup<PFNEGLQUERYDEVICESEXTPROC>("eglQueryDevicesEXT");
    if (!queryDevices || !HasClientExtension("EGL_EXT_platform_device")) {
        return "no EGL device platform";
    }
    EGLDeviceEXT devices[16];
    EGLint count = 0;
    if (!queryDevices(16, devices, &count) || count == 0) return "no EGL device";
    // Hardware devices come first where there are any; Mesa's software
    // device (EGL_MESA_device_software) is listed last.
    for (EGLint i = 0; i < count; ++i) {
        platform.display =
            Initialised(getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr));
        if (platform.display != EGL_NO_DISPLAY) return nullptr;
    }
    return "no EGL device with desktop OpenGL";
}

}  // namespace

bool OpenHeadlessGl(int width, int height, std::string* error) {
    auto getPlatformDisplay = Lookup<PFNEGLGETPLATFORMDISPLAYEXTPROC>("eglGetPlatformDisplayEXT");
    if (!getPlatformDisplay) return NoGl(error, "eglGetPlatformDisplayEXT is missing");
    const char* chosen = std::getenv("TESSEL_EGL_PLATFORM");
    const std::string wanted = chosen ? chosen : "";
    const char* failure = nullptr;
    if (wanted == "surfaceless") {
        failure = OpenSurfacelessDisplay(getPlatformDisplay);
    } else if (wanted == "device") {
        failure = OpenDeviceDisplay(getPlatformDisplay);
    } else if (wanted.empty()) {
        failure = OpenSurfacelessDisplay(getPlatformDisplay);
        if (failure) failure = OpenDeviceDisplay(getPlatformDisplay);
    } else {
        failure = "TESSEL_EGL_PLATFORM takes surfaceless or device";
    }
    if (failure) return NoGl(error, failure);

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
    platform.config = config;
    platform.context =
        eglCreateContext(platform.display, config, EGL_NO_CONTEXT, ContextAttributes);
    if (platform.context == EGL_NO_CONTEXT) return NoGl(error, "eglCreateContext failed");
    if (!eglMakeCurrent(platform.display, EGL_NO_SURFACE, EGL_NO_SURFACE, platform.context)) {
        return NoGl(error, "eglMakeCurrent without a surface failed");
    }
    if (const std::string beyond = SizeBeyondLimits(width, height); !beyond.empty()) {
        return Fail(error, beyond);
    }

    platform.width = width;
    platform.height = height;
    // A 32-bit depth buffer where the driver has one; 24 bits are plenty for
    // the show's 1..1000 depth range.
    for (const auto& [format, bits] : {std::pair{GLenum{GL_DEPTH_COMPONENT32}, 32},
                                       std::pair{GLenum{GL_DEPTH_COMPONENT24}, 24}}) {
        if (MakeFramebuffer(format, &platform.own)) {
            platform.depthFormat = format;
            platform.depthBits = bits;
            break;
        }
    }
    if (!platform.depthBits) return NoGl(error, "no complete framebuffer with a depth buffer");
    SetGlProcLoader(EglLookup);
    return true;
}

void CloseHeadlessGl() {
    CloseHeadlessReadContext();
    if (platform.context != EGL_NO_CONTEXT) {
        eglMakeCurrent(platform.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(platform.display, platform.context);
    }
    if (platform.display != EGL_NO_DISPLAY) eglTerminate(platform.display);
    platform = HeadlessPlatform{};
    SetGlProcLoader(nullptr);
}

std::vector<std::uint8_t> ReadHeadlessFrame() {
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(platform.width) * 4 *
                                       platform.height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFinish();
    glReadPixels(0, 0, platform.width, platform.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> topDown;
    TopDownOpaque(bottomUp, platform.width, platform.height, &topDown);
    return topDown;
}

int HeadlessDepthBits() {
    return platform.depthBits;
}

unsigned AddHeadlessFramebuffer() {
    if (platform.context == EGL_NO_CONTEXT) return 0;
    Framebuffer made;
    if (!MakeFramebuffer(platform.depthFormat, &made)) return 0;
    platform.added.push_back(made);
    return made.framebuffer;
}

void DeleteHeadlessFramebuffer(unsigned framebuffer) {
    auto& added = platform.added;
    const auto found = std::find_if(added.begin(), added.end(), [&](const Framebuffer& made) {
        return made.framebuffer == framebuffer;
    });
    if (found == added.end()) return;
    DeleteFramebuffer(*found);
    added.erase(found);
}

unsigned HeadlessColorBuffer(unsigned framebuffer) {
    if (framebuffer != 0 && framebuffer == platform.own.framebuffer) {
        return platform.own.colorBuffer;
    }
    for (const Framebuffer& made : platform.added) {
        if (made.framebuffer == framebuffer) return made.colorBuffer;
    }
    return 0;
}

bool OpenHeadlessReadContext(std::string* error) {
    if (platform.context == EGL_NO_CONTEXT) {
        if (error) *error = "no context to share";
        return false;
    }
    if (platform.readContext == EGL_NO_CONTEXT) {
        platform.readContext = eglCreateContext(platform.display, platform.config, platform.context,
                                                ContextAttributes);
    }
    if (platform.readContext == EGL_NO_CONTEXT) {
        if (error) *error = "eglCreateContext for a shared reading context failed";
        return false;
    }
    return true;
}

bool MakeHeadlessReadContextCurrent() {
    return platform.readContext != EGL_NO_CONTEXT &&
           eglMakeCurrent(platform.display, EGL_NO_SURFACE, EGL_NO_SURFACE, platform.readContext);
}

void ReleaseHeadlessReadContext() {
    eglMakeCurrent(platform.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglReleaseThread();
}

void CloseHeadlessReadContext() {
    if (platform.readContext == EGL_NO_CONTEXT) return;
    eglDestroyContext(platform.display, platform.readContext);
    platform.readContext = EGL_NO_CONTEXT;
}
