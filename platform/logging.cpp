#include "platform/logging.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace fx {
namespace {

// Atomic because the slice worker logs from its own thread while the host may set a new function.
std::atomic<HostLogFunction> gHostLog{nullptr};

constexpr int kMessageBytes = 1024;
constexpr int kFormatBufferBytes = 2048;

}  // namespace

void setHostLogFunction(HostLogFunction function) { gHostLog.store(function); }

HostLogFunction hostLogFunction() { return gHostLog.load(); }

void logMessage(const char* format, ...) {
  char message[kMessageBytes];
  va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  if (written < 0) message[0] = '\0';
  // Read once: the host may switch logging off between the check and the call.
  const HostLogFunction sink = gHostLog.load();
  if (sink != nullptr) sink(message);
}

std::string formatText(const char* format, ...) {
  char local[kFormatBufferBytes];
  va_list args;
  va_start(args, format);
  va_list retry;
  va_copy(retry, args);
  const int length = std::vsnprintf(local, sizeof local, format, args);
  va_end(args);
  std::string result;
  if (length < 0) {
    va_end(retry);
    return result;
  }
  if (length < kFormatBufferBytes) {
    va_end(retry);
    result.assign(local, static_cast<size_t>(length));
    return result;
  }
  // Too long for the local buffer: size the string to the reported length and format again.
  result.resize(static_cast<size_t>(length) + 1);
  const int second = std::vsnprintf(result.data(), result.size(), format, retry);
  va_end(retry);
  if (second < 0) return std::string();
  result.resize(static_cast<size_t>(length));
  return result;
}

}  // namespace fx
