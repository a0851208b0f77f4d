#include <gtest/gtest.h>

#include <string>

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
  LogLines log;
  fx::logMessage("KORVA %d", 7);
  fx::setHostLogFunction(nullptr);
  fx::logMessage("KORVA %d", 8);
  EXPECT_EQ(LogLines::lines, (std::vector<std::string>{"KORVA 7"}));
}

TEST(FormatText, KeepsEveryCharacterOnBothSidesOfTheLocalBuffer) {
  for (const size_t length : {0u, 1u, 2047u, 2048u, 5000u}) {
    std::string expected(length, 'a');
    if (length > 0) expected.back() = 'z';
    EXPECT_EQ(fx::formatText("%s", expected.c_str()), expected) << length;
  }
  EXPECT_EQ(fx::formatText("%.2f|%.1f|%.0f|%d|%u", 0.345, 12.0, 150.4, -3, 7u), "0.34|12.0|150|-3|7");
}

}  // namespace
