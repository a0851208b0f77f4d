#pragma once

#include <string>

namespace fx {

// The host's log function, as handed over through the SetLogCallback export. On Windows x64 the
// calling convention keyword is ignored, so a plain function pointer matches the host's.
using HostLogFunction = void (*)(const char* message);

// Replaces the host log function; null switches logging off. Process-wide; the host thread and the
// slice worker both log through it, each calling the function on its own thread.
void setHostLogFunction(HostLogFunction function);
HostLogFunction hostLogFunction();

// printf-style message of at most 1023 characters handed to the host log function, if any. Every
// format string carries its own "KORVA" prefix; nothing is added.
#if defined(__GNUC__)
[[gnu::format(printf, 1, 2)]]
#endif
void logMessage(const char* format, ...);

// printf-style formatting into a string; an encoding error gives "".
#if defined(__GNUC__)
[[gnu::format(printf, 1, 2)]]
#endif
std::string formatText(const char* format, ...);

}  // namespace fx
