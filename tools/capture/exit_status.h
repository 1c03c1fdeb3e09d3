#pragma once
// How a capture tells what became of it: one line on stderr each, and the
// exit status.

#include <string>

// Bad options and unwritable outputs: exit status 2, nothing rendered.
int BadUsage(const std::string& message);
// Anything that goes wrong once the options hold: exit status 1.
int Fail(const std::string& message);
// An output written in full.
void SayWritten(const std::string& path);
