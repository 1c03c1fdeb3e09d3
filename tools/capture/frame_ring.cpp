#include "frame_ring.h"

// glvnd's libGL exports every entry point and dispatches it to the context
// current on the calling thread, so both contexts call the same functions.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <pthread.h>

#include <chrono>
#include <future>

#include "platform/headless/headless_gl.h"
#include "thread_times.h"

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point mark) {
    return std::chrono::duration<double>(Clock::now() - mark).count();
}

}  // namespace

FrameRing::~FrameRing() {
    Finish();
    for (Slot& slot : slots) DeleteHeadlessFramebuffer(slot.fbo);
}

bool FrameRing::Open(int w, int h, int count, Sink frameSink, std::string* error) {
    width = w;
    height = h;
    sink = std::move(frameSink);
    slots.resize(count);
    for (Slot& slot : slots) {
        // Like the context's own framebuffer, depth format included, so the
        // pictures are exactly those drawn there.
        slot.fbo = AddHeadlessFramebuffer();
        slot.colorBuffer = HeadlessColorBuffer(slot.fbo);
        if (!slot.fbo || !slot.colorBuffer) {
            *error = "cannot make the capture's framebuffers";
            return false;
        }
    }
    if (!OpenHeadlessReadContext(error)) return false;
    // The buffers made here must be complete before the other context uses them.
    glFinish();
    std::promise<std::string> started;
    std::future<std::string> setUp = started.get_future();
    // The promise lives on the reading thread, which fulfils it.
    reader = std::thread([this](std::promise<std::string> promise) { Read(&promise); },
                         std::move(started));
    *error = setUp.get();
    if (error->empty()) return true;
    reader.join();
    CloseHeadlessReadContext();
    return false;
}

void FrameRing::BeginFrame() {
    Slot& slot = slots[next];
    std::unique_lock lock(mutex);
    if (slot.inFlight) {
        const auto mark = Clock::now();
        changed.wait(lock, [&] { return !slot.inFlight; });
        times.waitingSlot += Since(mark);
    }
    lock.unlock();
    glBindFramebuffer(GL_FRAMEBUFFER, slot.fbo);
}

void FrameRing::EndFrame(std::int64_t frame) {
    const auto mark = Clock::now();
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Hands the frame to the renderer's threads now; the reading context
    // cannot flush this one's commands.
    glFlush();
    {
        std::lock_guard lock(mutex);
        slots[next].inFlight = true;
        pending.push_back(Pending{next, fence, frame});
        changed.notify_all();
    }
    next = (next + 1) % slots.size();
    times.queueing += Since(mark);
}

bool FrameRing::Finish() {
    if (reader.joinable()) {
        {
            std::lock_guard lock(mutex);
            closing = true;
            changed.notify_all();
        }
        reader.join();
        // Its renderer threads go with it, rather than idling to the exit.
        CloseHeadlessReadContext();
    }
    return !failed;
}

// The reading thread: its own framebuffers over the shared colour buffers,
// then each frame in turn once its fence has signalled.
void FrameRing::Read(std::promise<std::string>* started) {
    pthread_setname_np(pthread_self(), "capture-read");
    if (!MakeHeadlessReadContextCurrent()) {
        started->set_value("cannot make the reading context current");
        return;
    }
    std::vector<GLuint> readFramebuffers(slots.size());
    glGenFramebuffers(static_cast<GLsizei>(readFramebuffers.size()), readFramebuffers.data());
    const bool attached = AttachSlots(readFramebuffers);
    started->set_value(attached ? "" : "the reading context cannot see the capture's framebuffers");
    if (attached) ReadFrames(readFramebuffers);
    glDeleteFramebuffers(static_cast<GLsizei>(readFramebuffers.size()), readFramebuffers.data());
    ReleaseHeadlessReadContext();
    if (attached) times.readerCpu = CallingThreadCpuSeconds();
}

bool FrameRing::AttachSlots(const std::vector<unsigned>& readFramebuffers) {
    bool complete = true;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffers[i]);
        glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  slots[i].colorBuffer);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        complete =
            complete && glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    return complete && glGetError() == GL_NO_ERROR;
}

void FrameRing::ReadFrames(const std::vector<unsigned>& readFramebuffers) {
    std::vector<std::uint8_t> pixels;
    for (;;) {
        Pending frame{};
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [this] { return !pending.empty() || closing; });
            if (pending.empty()) break;
            frame = pending.front();
            pending.pop_front();
        }
        auto mark = Clock::now();
        GLsync fence = static_cast<GLsync>(frame.fence);
        glClientWaitSync(fence, 0, GL_TIMEOUT_IGNORED);
        glDeleteSync(fence);
        times.waitingRenderer += Since(mark);

        mark = Clock::now();
        pixels.resize(static_cast<std::size_t>(width) * height * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffers[frame.slot]);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        times.copying += Since(mark);
        {
            std::lock_guard lock(mutex);
            slots[frame.slot].inFlight = false;
            changed.notify_all();
        }
        if (failed) continue;  // frames still free their slots
        if (!sink(frame.frame, pixels)) failed = true;
    }
}
