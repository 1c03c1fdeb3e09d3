#pragma once
// Processor time of this process's threads, from /proc, for --stats: the
// frame thread, the software renderer's threads, the encoder hand-over.

#include <map>
#include <string>

// Seconds of user and system time per group of the live threads: "frame
// thread" (the main thread), "renderer threads" (Mesa's llvmpipe), "other".
std::map<std::string, double> ThreadCpuSeconds();

// Seconds of processor time of the calling thread so far.
double CallingThreadCpuSeconds();
