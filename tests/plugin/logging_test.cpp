/*
 * Checks how fx::logMessage carries lines to the host's log function and that fx::formatText loses
 * no text. The Logging tests hold a LogLines, which keeps a host call open so that lines arrive at
 * once. The host_thread tests log from workers instead, where lines wait in a bounded queue until
 * the host thread opens a HostCallScope. The log function and the queue outlive a single test, so
 * the fixture empties the queue and installs its own recorder before each one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/logging.h"
#include "tests/plugin/probe_plugin.h"

namespace {

using fx::test::LogLines;

TEST(Logging, ALongLineIsCutTo1023Characters) {
  LogLines log;
  const std::string info(3000, 'e');
  fx::logMessage("KORVA shader '%s' (%s) compile failed: %s", "rimflare", "fs", info.c_str());
  ASSERT_EQ(LogLines::lines.size(), 1u);
  EXPECT_EQ(LogLines::lines[0].size(), 1023u);
  EXPECT_EQ(LogLines::lines[0].rfind("KORVA shader 'rimflare' (fs) compile failed: eee", 0), 0u);
}

TEST(Logging, WithoutACallbackMessagesAreDropped) {
  fx::setHostLogFunction(nullptr);
  fx::logMessage("KORVA %s", "nowhere");  // must simply not crash
  // The line above was logged with no function set, so this recorder, installed later, must not
  // receive it.
  LogLines log;
  fx::logMessage("KORVA %d", 7);
  fx::setHostLogFunction(nullptr);
  fx::logMessage("KORVA %d", 8);
  EXPECT_EQ(LogLines::lines, (std::vector<std::string>{"KORVA 7"}));
}

TEST(FormatText, KeepsEveryCharacterOnBothSidesOfTheLocalBuffer) {
  // 2047 characters and a terminator fill 2048 bytes, while 2048 characters need one byte more.
  // The final z reveals a lost last character.
  for (const size_t length : {0u, 1u, 2047u, 2048u, 5000u}) {
    std::string expected(length, 'a');
    if (length > 0) expected.back() = 'z';
    EXPECT_EQ(fx::formatText("%s", expected.c_str()), expected) << length;
  }
  // 0.345 has no exact double and the nearest one lies just below it, so two decimals give 0.34,
  // not 0.35.
  EXPECT_EQ(fx::formatText("%.2f|%.1f|%.0f|%d|%u", 0.345, 12.0, 150.4, -3, 7u), "0.34|12.0|150|-3|7");
}


namespace host_thread {

// A host log function that records each line with the thread it was called on.
struct Call {
  std::string line;
  std::thread::id thread;
  int sink;
  bool operator==(const Call&) const = default;
};
// Has no lock, so it relies on delivery happening on the host thread alone; a recorder run by a
// worker would race with the test.
std::vector<Call> calls;
void first(const char* line) { calls.push_back({line, std::this_thread::get_id(), 1}); }
void second(const char* line) { calls.push_back({line, std::this_thread::get_id(), 2}); }

// Logs `count` numbered lines on a thread of its own, as the slice worker does, and waits for it.
void logOnAWorker(int from, int count) {
  std::thread worker([=] {
    for (int i = from; i < from + count; ++i) fx::logMessage("KORVA worker %d", i);
  });
  // After the join the lines are already queued, which fixes their order against whatever the
  // caller logs next.
  worker.join();
}

class HostThreadLogging : public ::testing::Test {
 protected:
  void SetUp() override {
    // Whatever an earlier test left queued goes nowhere.
    fx::setHostLogFunction(nullptr);
    { const fx::HostCallScope drain; }
    calls.clear();
    fx::setHostLogFunction(&first);
  }
  void TearDown() override { fx::setHostLogFunction(nullptr); }
  const std::thread::id host = std::this_thread::get_id();
};

TEST_F(HostThreadLogging, AWorkerLineWaitsForTheNextHostCallAndComesInOrderBeforeTheCallsOwnLines) {
  logOnAWorker(1, 3);
  EXPECT_TRUE(calls.empty());
  {
    const fx::HostCallScope call;
    fx::logMessage("KORVA host %d", 1);
    {
      // Closing the inner scope must leave the outer call open, or host 3 would be queued instead
      // of following host 2.
      const fx::HostCallScope nested;
      fx::logMessage("KORVA host %d", 2);
    }
    fx::logMessage("KORVA host %d", 3);
  }
  const std::vector<Call> expected = {{"KORVA worker 1", host, 1}, {"KORVA worker 2", host, 1},
                                      {"KORVA worker 3", host, 1}, {"KORVA host 1", host, 1},
                                      {"KORVA host 2", host, 1},   {"KORVA host 3", host, 1}};
  EXPECT_EQ(calls, expected);
  // Outside every host call the host thread queues like any other.
  fx::logMessage("KORVA later");
  EXPECT_EQ(calls.size(), expected.size());
}

TEST_F(HostThreadLogging, AFullQueueCountsWhatItDropsAndSaysSoWhereTheLinesWereLost) {
  const int queued = static_cast<int>(fx::kQueuedLogLines);
  // No host call is open, so the queue fills up and the last 5 lines are counted instead of kept.
  logOnAWorker(1, queued + 5);
  { const fx::HostCallScope call; }
  logOnAWorker(1000, 1);
  { const fx::HostCallScope call; }
  ASSERT_EQ(calls.size(), fx::kQueuedLogLines + 2);
  for (int i = 0; i < queued; ++i) EXPECT_EQ(calls[static_cast<size_t>(i)].line, "KORVA worker " + std::to_string(i + 1));
  EXPECT_EQ(calls[fx::kQueuedLogLines].line, "KORVA 5 log lines dropped");
  EXPECT_EQ(calls.back().line, "KORVA worker 1000");
  for (const Call& call : calls) EXPECT_EQ(call.thread, host);
}

TEST_F(HostThreadLogging, QueuedLinesGoToTheFunctionInForceWhenTheyAreDelivered) {
  logOnAWorker(1, 1);
  fx::setHostLogFunction(&second);
  logOnAWorker(2, 1);
  fx::setHostLogFunction(nullptr);
  logOnAWorker(3, 1);  // no function to say it to: not kept
  fx::setHostLogFunction(&second);
  { const fx::HostCallScope call; }
  EXPECT_EQ(calls, (std::vector<Call>{{"KORVA worker 1", host, 2}, {"KORVA worker 2", host, 2}}));

  logOnAWorker(4, 1);
  fx::setHostLogFunction(nullptr);
  { const fx::HostCallScope call; }  // switched off: the queued line goes nowhere
  fx::setHostLogFunction(&first);
  { const fx::HostCallScope call; }
  EXPECT_EQ(calls.size(), 2u);
}

// Many workers and a host calling in all the while: every line arrives once on the host's thread
// or is counted as dropped, and each worker's lines keep their order.
TEST_F(HostThreadLogging, EveryLineOfBusyWorkersIsDeliveredOnTheHostThreadOrCounted) {
  constexpr int kWorkers = 4;
  constexpr int kLines = 500;
  std::atomic<int> running{kWorkers};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&running, w] {
      for (int i = 0; i < kLines; ++i) fx::logMessage("KORVA %d %d", w, i);
      --running;
    });
  }
  while (running > 0) {
    const fx::HostCallScope call;
  }
  for (std::thread& worker : workers) worker.join();
  { const fx::HostCallScope call; }
  std::vector<int> next(kWorkers, 0);
  int delivered = 0;
  int dropped = 0;
  for (const Call& call : calls) {
    EXPECT_EQ(call.thread, host);
    int w = 0;
    int i = 0;
    int lost = 0;
    // sscanf also returns 1 for an ordinary line such as "KORVA 3 17", because the 3 matches
    // before the text differs. The search for "dropped" tells the two apart.
    if (std::sscanf(call.line.c_str(), "KORVA %d log lines dropped", &lost) == 1 &&
        call.line.find("dropped") != std::string::npos) {
      dropped += lost;
      continue;
    }
    ASSERT_EQ(std::sscanf(call.line.c_str(), "KORVA %d %d", &w, &i), 2) << call.line;
    ASSERT_TRUE(w >= 0 && w < kWorkers) << call.line;
    EXPECT_GE(i, next[static_cast<size_t>(w)]) << call.line;
    next[static_cast<size_t>(w)] = i + 1;
    ++delivered;
  }
  EXPECT_EQ(delivered + dropped, kWorkers * kLines);
}

}  // namespace host_thread

}  // namespace
