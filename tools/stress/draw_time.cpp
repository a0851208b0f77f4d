/*
 * Takes the place of the driver's glDrawArrays, passes each call on to it and adds the time spent
 * to process-wide atomic counters, which drawTimeSoFar() reads.
 */
#include "tools/stress/draw_time.h"

#include <GL/glew.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>

namespace {

using DrawArraysFunction = void(GLAPIENTRY*)(GLenum, GLint, GLsizei);

std::atomic<int64_t> gDrawCalls{0};
std::atomic<int64_t> gDrawNanoseconds{0};

DrawArraysFunction driverDrawArrays() {
  // Looked up once, on the first draw. RTLD_NEXT skips this program's own glDrawArrays, which
  // would otherwise call itself without end.
  static const auto function = reinterpret_cast<DrawArraysFunction>(::dlsym(RTLD_NEXT, "glDrawArrays"));
  return function;
}

}  // namespace

// Default visibility: the program is built with hidden symbols, and this one must be exported.
extern "C" __attribute__((visibility("default"))) void GLAPIENTRY glDrawArrays(GLenum mode, GLint first,
                                                                              GLsizei count) {
  const DrawArraysFunction draw = driverDrawArrays();
  if (draw == nullptr) return;
  const auto start = std::chrono::steady_clock::now();
  draw(mode, first, count);
  const auto spent = std::chrono::steady_clock::now() - start;
  gDrawNanoseconds.fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count());
  gDrawCalls.fetch_add(1);
}

namespace fx::stress {

DrawTime drawTimeSoFar() {
  // Calls are read before time, the reverse of the writing order, so each counted call has its
  // time included.
  return DrawTime{gDrawCalls.load(), static_cast<double>(gDrawNanoseconds.load()) * 1e-9};
}

}  // namespace fx::stress
