#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/logging.h"

#include "tests/support/paths.h"
#include "tests/support/temp_folder.h"

namespace fx::test {

// Sets a file's modification time to secondsSince1970.
inline void setModifiedTime(const std::string& path, int64_t secondsSince1970) {
  const auto sys = std::chrono::system_clock::time_point(std::chrono::seconds(secondsSince1970));
  std::filesystem::last_write_time(pathFromUtf8(path), std::chrono::file_clock::from_sys(sys));
}

inline std::string readAll(const std::string& path) {
  std::ifstream in(pathFromUtf8(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A corpus file's text, or "" when the corpus is absent.
inline std::string corpusFile(const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(corpusDir()) / name;
  if (!std::filesystem::exists(path)) return "";
  return readAll(path.string());
}

#define KORVA_REQUIRE_CORPUS()                                                          \
  do {                                                                                  \
    if (!std::filesystem::is_directory(::fx::test::corpusDir())) {                      \
      GTEST_SKIP() << "no Advanced Output corpus at " << ::fx::test::corpusDir();       \
    }                                                                                   \
  } while (0)

// Collects the lines the program logs to the host while it lives. Lines logged outside a host call
// wait for the next one: reading the lines first calls in, as the host would.
class HostLog {
 public:
  HostLog() {
    // Lines an earlier test left waiting go nowhere.
    setHostLogFunction(nullptr);
    { const HostCallScope drain; }
    clear();
    setHostLogFunction(&HostLog::receive);
  }
  ~HostLog() { setHostLogFunction(nullptr); }
  HostLog(const HostLog&) = delete;
  HostLog& operator=(const HostLog&) = delete;

  static std::vector<std::string> lines() {
    { const HostCallScope call; }
    std::lock_guard lock(mutex());
    return store();
  }
  static void clear() {
    std::lock_guard lock(mutex());
    store().clear();
  }

 private:
  static void receive(const char* line) {
    std::lock_guard lock(mutex());
    store().emplace_back(line);
  }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<std::string>& store() {
    static std::vector<std::string> lines;
    return lines;
  }
};

// Waits for a condition a background thread will make true; the deadline only guards against a
// hang, it measures nothing.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return condition();
}

}  // namespace fx::test
