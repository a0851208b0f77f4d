/*
 * Adds the calling thread's kernel and user time, or gives 0.0 when the system call fails.
 */
#include "platform/thread_time.h"
#include "platform/windows/windows_api.h"

namespace fx {

double threadCpuSeconds() {
  FILETIME created{};
  FILETIME exited{};
  FILETIME kernel{};
  FILETIME user{};
  if (::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user) == 0) return 0.0;
  // Both in 100 ns units.
  const auto ticks = [](const FILETIME& time) {
    return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  // 10,000,000 ticks make one second.
  return static_cast<double>(ticks(kernel) + ticks(user)) * 1e-7;
}

}  // namespace fx
