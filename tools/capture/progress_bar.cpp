/*
 * Draws the progress line at most every 200 ms on a terminal, or every 5 s otherwise, and always
 * on the last frame. On a terminal each update rewrites one line after a carriage return, and
 * Finish ends that line; elsewhere each update is a line of its own.
 */
#include "progress_bar.h"

#include <unistd.h>

#include <cstdio>

ProgressBar::ProgressBar(int totalFrames)
    : total(totalFrames), started(std::chrono::steady_clock::now()), lastDrawn(started) {}

void ProgressBar::Update(int framesDone, double showTime) {
    const auto now = std::chrono::steady_clock::now();
    const bool last = framesDone >= total;
    // A few redraws a second are enough, and a log file need not fill up.
    if (!last && now - lastDrawn < std::chrono::milliseconds(isatty(2) ? 200 : 5000)) return;
    lastDrawn = now;
    const double elapsed = std::chrono::duration<double>(now - started).count();
    const double rate = elapsed > 0 ? framesDone / elapsed : 0.0;
    // Time left at the rate so far: 600 of 3000 frames in 20 s is 30 fps, which leaves 80 s, shown
    // as 1:20.
    const double left = rate > 0 ? (total - framesDone) / rate : 0.0;
    constexpr int Width = 30;
    const int filled = total > 0 ? framesDone * Width / total : Width;
    char bar[Width + 1];
    for (int i = 0; i < Width; ++i) bar[i] = i < filled ? '#' : '.';
    bar[Width] = '\0';
    std::fprintf(stderr, "%s[%s] %d/%d frames  show %6.2f s  %5.1f fps  %3d:%02d left%s",
                 isatty(2) ? "\r" : "", bar, framesDone, total, showTime, rate,
                 static_cast<int>(left) / 60, static_cast<int>(left) % 60, isatty(2) ? "" : "\n");
    std::fflush(stderr);
}

void ProgressBar::Finish() {
    if (isatty(2)) std::fputc('\n', stderr);
}
