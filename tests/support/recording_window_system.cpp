/*
 * Implements the window system contract by appending one line per call to a single file-level
 * record and answering from it. Step is the shared path: it records the line and returns false
 * when the line matches failingStep, and each call turns that false into a null handle or false.
 * The handles handed out are fixed addresses used only for comparison, and WithHandle tags any
 * other handle so the record shows it.
 */
#include "recording_window_system.h"

namespace {

WindowSystemRecord record;

// Handles are never dereferenced above the contract: distinct addresses that
// point at nothing are enough to tell them apart.
WindowSystem* const OurSystem = reinterpret_cast<WindowSystem*>(0x10);
NativeWindow* const OurWindow = reinterpret_cast<NativeWindow*>(0x20);
GlContext* const OurContext = reinterpret_cast<GlContext*>(0x30);

// Records the line; false when it is the step set to fail.
bool Step(const std::string& line) {
    record.calls.push_back(line);
    // The match is on the whole line, tag included, so failing "DestroyNativeWindow(foreign)"
    // needs that exact text.
    return line != record.failingStep;
}

template <typename Handle>
std::string WithHandle(const char* name, Handle* given, Handle* ours) {
    if (given == ours) return name;
    return std::string(name) + (given ? "(foreign)" : "(null)");
}

}  // namespace

WindowSystemRecord& RecordingWindowSystem() {
    return record;
}

void ResetRecordingWindowSystem() {
    // Assigning a fresh record clears the calls, empties failingStep and restores the default
    // answers.
    record = WindowSystemRecord{};
}

bool AskYesNo(const char* caption, const char*) {
    // A failing step answers no, whatever answer holds.
    return Step(std::string("AskYesNo ") + caption) && record.answer;
}

void ShowMessage(const char* caption, const char*) {
    Step(std::string("ShowMessage ") + caption);
}

WindowSystem* OpenWindowSystem(const char* programName) {
    record.programName = programName ? programName : "";
    return Step("OpenWindowSystem") ? OurSystem : nullptr;
}

void CloseWindowSystem(WindowSystem* system) {
    Step(WithHandle("CloseWindowSystem", system, OurSystem));
}

bool ChangeDisplayMode(int width, int height, int bitsPerPixel) {
    // The bits are kept before the step, so they are recorded even when this call is set to fail.
    record.bitsPerPixel = bitsPerPixel;
    return Step("ChangeDisplayMode " + std::to_string(width) + "x" + std::to_string(height));
}

void RestoreDisplayMode() {
    Step("RestoreDisplayMode");
}

void ShowPointer(bool visible) {
    Step(visible ? "ShowPointer" : "HidePointer");
}

void GetScreenSize(int* width, int* height) {
    // The sizes are filled even when this line is the failing step, since the call returns
    // nothing.
    Step("GetScreenSize");
    *width = record.screenWidth;
    *height = record.screenHeight;
}

bool WindowScaledToScreen() {
    return record.scaledToScreen;
}

void SayArgumentError(const char* text) {
    Step(std::string("SayArgumentError ") + text);
}

NativeWindow* CreateNativeWindow(const char* title, int x, int y, int width, int height,
                                 WindowPlacement placement, const PixelFormatRequest& format) {
    // The request is also kept before the step. Fullscreen is true for every placement but
    // Windowed.
    record.window = WindowSystemRecord::WindowRequest{
        title ? title : "", x,     y, width, height, placement != WindowPlacement::Windowed,
        placement,          format};
    return Step("CreateNativeWindow") ? OurWindow : nullptr;
}

void DestroyNativeWindow(NativeWindow* window) {
    Step(WithHandle("DestroyNativeWindow", window, OurWindow));
}

void BringToFront(NativeWindow* window) {
    Step(WithHandle("BringToFront", window, OurWindow));
}

GlContext* CreateGlContext(NativeWindow* window) {
    return Step(WithHandle("CreateGlContext", window, OurWindow)) ? OurContext : nullptr;
}

bool MakeGlContextCurrent(NativeWindow* window, GlContext* context) {
    // Both handles ours gives no tag. Either one null gives "(null)", even if the other is
    // foreign.
    const char* tag = window == OurWindow && context == OurContext ? ""
                      : !window || !context                        ? "(null)"
                                                                   : "(foreign)";
    return Step(std::string("MakeGlContextCurrent") + tag);
}

void ReleaseGlContext() {
    Step("ReleaseGlContext");
}

void DeleteGlContext(GlContext* context) {
    Step(WithHandle("DeleteGlContext", context, OurContext));
}

void HoldOffScreenSaver() {
    Step("HoldOffScreenSaver");
}

bool PumpWindowEvents() {
    // A failing step reports no quit even when quitTaken is set.
    return Step("PumpWindowEvents") && record.quitTaken;
}

void SwapWindowBuffers(NativeWindow* window) {
    Step(WithHandle("SwapWindowBuffers", window, OurWindow));
}
