#include "frame_ring.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <chrono>
#include <cstring>

#include "platform/gl_proc.h"
#include "platform/headless_gl.h"

namespace {

struct RingGl {
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLGENBUFFERSPROC genBuffers;
    PFNGLBINDBUFFERPROC bindBuffer;
    PFNGLDELETEBUFFERSPROC deleteBuffers;
    PFNGLBUFFERDATAPROC bufferData;
    PFNGLMAPBUFFERRANGEPROC mapBufferRange;
    PFNGLUNMAPBUFFERPROC unmapBuffer;
    PFNGLFENCESYNCPROC fenceSync;
    PFNGLCLIENTWAITSYNCPROC clientWaitSync;
    PFNGLDELETESYNCPROC deleteSync;
} gl;

template <typename T>
bool Load(T* function, const char* name) {
    *function = reinterpret_cast<T>(GetGlProcAddress(name));
    return *function != nullptr;
}

bool LoadRingGl() {
    return Load(&gl.bindFramebuffer, "glBindFramebuffer") && Load(&gl.genBuffers, "glGenBuffers") &&
           Load(&gl.bindBuffer, "glBindBuffer") && Load(&gl.deleteBuffers, "glDeleteBuffers") &&
           Load(&gl.bufferData, "glBufferData") && Load(&gl.mapBufferRange, "glMapBufferRange") &&
           Load(&gl.unmapBuffer, "glUnmapBuffer") && Load(&gl.fenceSync, "glFenceSync") &&
           Load(&gl.clientWaitSync, "glClientWaitSync") && Load(&gl.deleteSync, "glDeleteSync");
}

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point mark) {
    return std::chrono::duration<double>(Clock::now() - mark).count();
}

}  // namespace

FrameRing::~FrameRing() {
    if (slots.empty()) return;
    for (Slot& slot : slots) {
        if (slot.fence) gl.deleteSync(static_cast<GLsync>(slot.fence));
        gl.deleteBuffers(1, &slot.pbo);
        DeleteHeadlessFramebuffer(slot.fbo);
    }
}

bool FrameRing::Open(int w, int h, int count, Sink frameSink, std::string* error) {
    if (!LoadRingGl()) {
        *error = "this OpenGL has no buffer objects or fences";
        return false;
    }
    width = w;
    height = h;
    sink = std::move(frameSink);
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(w) * h * 4;
    slots.resize(count);
    for (Slot& slot : slots) {
        // Like the context's own framebuffer, depth format included, so the
        // pictures are exactly those drawn there.
        slot.fbo = AddHeadlessFramebuffer();
        if (!slot.fbo) {
            *error = "cannot make the capture's framebuffers";
            return false;
        }
        gl.genBuffers(1, &slot.pbo);
        gl.bindBuffer(GL_PIXEL_PACK_BUFFER, slot.pbo);
        gl.bufferData(GL_PIXEL_PACK_BUFFER, bytes, nullptr, GL_STREAM_READ);
    }
    gl.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer ? renderer : "";
    queuedRead = name.find("llvmpipe") == std::string::npos &&
                 name.find("softpipe") == std::string::npos &&
                 name.find("Software") == std::string::npos;
    return glGetError() == GL_NO_ERROR || (*error = "setting up the read-back failed", false);
}

void FrameRing::BeginFrame() {
    Poll();
    if (inFlight == slots.size()) Collect(slots[oldest], true);
    gl.bindFramebuffer(GL_FRAMEBUFFER, slots[next].fbo);
}

void FrameRing::EndFrame(std::int64_t frame) {
    const auto mark = Clock::now();
    Slot& slot = slots[next];
    if (queuedRead) {
        gl.bindBuffer(GL_PIXEL_PACK_BUFFER, slot.pbo);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    }
    slot.fence = gl.fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Hands the frame to the renderer's threads now rather than at the next wait.
    glFlush();
    slot.frame = frame;
    next = (next + 1) % slots.size();
    ++inFlight;
    times.queueing += Since(mark);
}

void FrameRing::Poll() {
    while (inFlight > 0) {
        Slot& slot = slots[oldest];
        const GLenum state = gl.clientWaitSync(static_cast<GLsync>(slot.fence), 0, 0);
        if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED) return;
        Collect(slot, false);
    }
}

void FrameRing::Drain() {
    while (inFlight > 0) Collect(slots[oldest], true);
}

void FrameRing::Collect(Slot& slot, bool wait) {
    if (wait) {
        const auto mark = Clock::now();
        gl.clientWaitSync(static_cast<GLsync>(slot.fence), GL_SYNC_FLUSH_COMMANDS_BIT,
                          GL_TIMEOUT_IGNORED);
        times.waiting += Since(mark);
    }
    const auto mark = Clock::now();
    gl.deleteSync(static_cast<GLsync>(slot.fence));
    slot.fence = nullptr;
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    staging.resize(bytes);
    if (queuedRead) {
        gl.bindBuffer(GL_PIXEL_PACK_BUFFER, slot.pbo);
        const void* mapped = gl.mapBufferRange(GL_PIXEL_PACK_BUFFER, 0,
                                               static_cast<GLsizeiptr>(bytes), GL_MAP_READ_BIT);
        if (mapped) std::memcpy(staging.data(), mapped, bytes);
        gl.unmapBuffer(GL_PIXEL_PACK_BUFFER);
        gl.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    } else {
        gl.bindFramebuffer(GL_READ_FRAMEBUFFER, slot.fbo);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, staging.data());
        gl.bindFramebuffer(GL_READ_FRAMEBUFFER, slots[next].fbo);
    }
    times.copying += Since(mark);
    const std::int64_t frame = slot.frame;
    oldest = (oldest + 1) % slots.size();
    --inFlight;
    sink(frame, staging);
}
