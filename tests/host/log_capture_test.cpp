/*
 * Checks the capture of plugin log lines by calling the callback directly, as a plugin would.
 * Lines, the threads that logged them and the echo stream are static state shared by the tests, so
 * each test ends with a clear to keep its lines from the next.
 */
#include "host/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

using fx::host::LogCapture;

// The callback takes a writable char*, so the literal is copied first. The buffer ends with this
// call, so the lines compared later cannot point into it.
void log(const char* text) {
  std::string copy = text;
  LogCapture::callback()(copy.data());
}

TEST(LogCapture, CollectsLinesInOrderUntilCleared) {
  LogCapture::clear();
  log("KORVA first");
  log("KORVA second: fs");
  // A null text still counts as a call: it adds an empty line and a third thread ID.
  LogCapture::callback()(nullptr);
  EXPECT_EQ(LogCapture::lines(), (std::vector<std::string>{"KORVA first", "KORVA second: fs", ""}));
  EXPECT_EQ(LogCapture::linesWith("fs"), std::vector<std::string>{"KORVA second: fs"});
  EXPECT_EQ(LogCapture::callerThreads(), std::vector<std::thread::id>(3, std::this_thread::get_id()));
  LogCapture::clear();
  EXPECT_TRUE(LogCapture::lines().empty());
  EXPECT_TRUE(LogCapture::callerThreads().empty());
}

// A plugin's worker thread may log while the host thread reads.
TEST(LogCapture, TakesLinesFromSeveralThreads) {
  LogCapture::clear();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 250; ++i) log("KORVA line");
    });
  }
  // Joining first makes the count final: 4 threads of 250 lines give 1000.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(LogCapture::lines().size(), 1000u);
  const std::vector<std::thread::id> callers = LogCapture::callerThreads();
  EXPECT_EQ(callers.size(), 1000u);
  EXPECT_EQ(std::count(callers.begin(), callers.end(), std::this_thread::get_id()), 0);
  LogCapture::clear();
}

TEST(LogCapture, EchoesToAStreamWhenAsked) {
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  LogCapture::setEcho(stream);
  log("KORVA echoed");
  // The echo is turned off before the stream is closed, so no later line is written to a closed
  // FILE.
  LogCapture::setEcho(nullptr);
  log("KORVA not echoed");
  std::rewind(stream);
  char buffer[128] = {};
  const std::size_t read = std::fread(buffer, 1, sizeof buffer - 1, stream);
  std::fclose(stream);
  EXPECT_EQ(std::string(buffer, read), "plugin: KORVA echoed\n");
  LogCapture::clear();
}

}  // namespace
