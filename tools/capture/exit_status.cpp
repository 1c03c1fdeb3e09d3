/*
 * Prints one prefixed line on stderr per message; BadUsage returns exit status 2, Fail returns 1.
 */
#include "exit_status.h"

#include <cstdio>

namespace {
void Say(const std::string& message) {
    std::fprintf(stderr, "tessel-capture: %s\n", message.c_str());
}
}  // namespace

int BadUsage(const std::string& message) {
    Say(message);
    return 2;
}

int Fail(const std::string& message) {
    Say(message);
    return 1;
}

void SayWritten(const std::string& path) {
    Say("wrote " + path);
}
