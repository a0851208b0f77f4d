#include "platform/logging.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace fx {
namespace {

// Atomic because the slice worker logs from its own thread while the host may set a new function.
std::atomic<HostLogFunction> gHostLog{nullptr};

constexpr int kMessageBytes = 1024;
constexpr int kFormatBufferBytes = 2048;

// How many host calls the current thread is inside of.
thread_local int tHostCallDepth = 0;

// Lines logged off the host's thread, waiting for the next host call. The lock is held only to add
// a line or to take them all, never while the host's function runs, so a host call waits at most
// for one line to be added.
struct LineQueue {
  std::mutex mutex;
  std::vector<std::string> lines;
  std::size_t dropped = 0;
  // Set while lines (or a count of dropped ones) wait: a host call with nothing queued only reads it.
  std::atomic<bool> waiting{false};
};

LineQueue& lineQueue() {
  // Never destroyed: a worker thread may still log while the process exits.
  static LineQueue* queue = new LineQueue();
  return *queue;
}

void enqueue(const char* message) {
  LineQueue& queue = lineQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  bool kept = false;
  if (queue.lines.size() < kQueuedLogLines && queue.dropped == 0) {
    // A line that cannot be copied for want of memory counts as dropped; logging never throws.
    try {
      queue.lines.emplace_back(message);
      kept = true;
    } catch (...) {
    }
  }
  if (!kept) {
    // Once a line is lost, later ones are too until the queue is handed over, so that the count
    // stands exactly where the lost lines were.
    ++queue.dropped;
  }
  queue.waiting.store(true, std::memory_order_release);
}

// Hands every queued line to `sink` (null: they are gone), in order, on the calling thread.
void deliverQueued(HostLogFunction sink) {
  LineQueue& queue = lineQueue();
  if (!queue.waiting.load(std::memory_order_acquire)) return;
  std::vector<std::string> lines;
  std::size_t dropped = 0;
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    lines.swap(queue.lines);
    dropped = std::exchange(queue.dropped, 0);
    queue.waiting.store(false, std::memory_order_relaxed);
  }
  if (sink == nullptr) return;
  for (const std::string& line : lines) sink(line.c_str());
  if (dropped > 0) {
    char message[64];
    std::snprintf(message, sizeof message, "KORVA %zu log lines dropped", dropped);
    sink(message);
  }
}

}  // namespace

void setHostLogFunction(HostLogFunction function) { gHostLog.store(function); }

HostCallScope::HostCallScope() {
  if (tHostCallDepth++ == 0) deliverQueued(gHostLog.load());
}

HostCallScope::~HostCallScope() {
  if (--tHostCallDepth == 0) deliverQueued(gHostLog.load());
}

void logMessage(const char* format, ...) {
  char message[kMessageBytes];
  va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  if (written < 0) message[0] = '\0';
  // Read once: the host may switch logging off between the check and the call.
  const HostLogFunction sink = gHostLog.load();
  if (sink == nullptr) return;
  if (tHostCallDepth > 0) {
    deliverQueued(sink);
    sink(message);
  } else {
    enqueue(message);
  }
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
