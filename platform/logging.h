#pragma once

#include <cstddef>
#include <string>

namespace fx {

// The host's log function, as handed over through the SetLogCallback export. On Windows x64 the
// calling convention keyword is ignored, so a plain function pointer matches the host's.
using HostLogFunction = void (*)(const char* message);

// Replaces the host log function; null switches logging off. Process-wide. Lines already queued go
// to whichever function is in force when they are delivered.
void setHostLogFunction(HostLogFunction function);

// Hosts write log lines into their own UI or log without a lock, so the host's function is called
// only on the host's thread, inside one of its calls into the plugin. The plugin's entry point
// holds one of these for the length of every call (nesting is allowed): while one lives, lines
// logged on its thread go to the host at once, after any lines still queued. Lines logged anywhere
// else (the slice worker, the geometry build thread) wait in a queue of kQueuedLogLines lines,
// which the next host call of any instance hands over, in order, as it begins and as it ends.
class HostCallScope {
 public:
  HostCallScope();
  ~HostCallScope();
  HostCallScope(const HostCallScope&) = delete;
  HostCallScope& operator=(const HostCallScope&) = delete;
};

// A line logged while the queue is full is dropped and counted; where the lost lines were, the
// host then reads one line "KORVA <n> log lines dropped".
inline constexpr std::size_t kQueuedLogLines = 64;

// printf-style message of at most 1023 characters for the host log function, if any: delivered at
// once inside a host call on its thread, queued otherwise (see HostCallScope). Every format string
// carries its own "KORVA" prefix; nothing is added. Without a host log function the line is gone.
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
