#include "host/log_capture.h"

#include <mutex>

namespace fx::host {
namespace {

struct Collector {
  std::mutex mutex;
  std::vector<std::string> lines;
  std::vector<std::thread::id> threads;
  std::FILE* echo = nullptr;
};

Collector& collector() {
  // Never destroyed: a plugin thread may still log while the process exits.
  static Collector* instance = new Collector();
  return *instance;
}

// A faulty plugin may call from any thread; the lock keeps the record whole, and the thread ids
// show the fault.
void receive(char* message) {
  Collector& c = collector();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.lines.emplace_back(message != nullptr ? message : "");
  c.threads.push_back(std::this_thread::get_id());
  if (c.echo != nullptr) std::fprintf(c.echo, "plugin: %s\n", c.lines.back().c_str());
}

}  // namespace

ff::LogFn LogCapture::callback() { return &receive; }

void LogCapture::clear() {
  Collector& c = collector();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.lines.clear();
  c.threads.clear();
}

std::vector<std::string> LogCapture::lines() {
  Collector& c = collector();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.lines;
}

std::vector<std::thread::id> LogCapture::callerThreads() {
  Collector& c = collector();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.threads;
}

std::vector<std::string> LogCapture::linesWith(std::string_view fragment) {
  std::vector<std::string> found;
  for (std::string& line : lines()) {
    if (line.find(fragment) != std::string::npos) found.push_back(std::move(line));
  }
  return found;
}

void LogCapture::setEcho(std::FILE* stream) {
  Collector& c = collector();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.echo = stream;
}

}  // namespace fx::host
