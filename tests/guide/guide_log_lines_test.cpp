// Every line the plugin can write to the host's log has its row in the guide's troubleshooting
// table, and every row there is a line the plugin can write. The lines are gathered from the calls
// that write them in the product's folders, so a new log line fails this test until the guide
// explains it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/guide/guide_document.h"
#include "tests/guide/log_formats.h"
#include "tests/support/product_folders.h"

namespace {

using fx::test::guideLineMatches;
using fx::test::LogFormat;

const std::string kLogColumn = "Line in the host's log";

// The lines of the guide's troubleshooting table, as written in its first column.
std::vector<std::string> guideLogLines() {
  std::vector<std::string> lines;
  for (const fx::test::MarkdownTable& table : fx::test::markdownTables(fx::test::guideText())) {
    if (table.header.empty() || table.header.front() != kLogColumn) continue;
    for (const std::vector<std::string>& row : table.rows) {
      const std::string line = fx::test::codeSpan(row.front());
      EXPECT_FALSE(line.empty()) << "the log line \"" << row.front() << "\" is not written as code";
      lines.push_back(line);
    }
  }
  return lines;
}

TEST(GuideLogLines, EveryLogLineOfTheProductHasARowAndEveryRowIsALogLine) {
  const std::vector<LogFormat> formats = fx::test::productLogFormats(fx::test::productFolders());
  const std::vector<std::string> lines = guideLogLines();
  ASSERT_FALSE(lines.empty()) << "docs/guide.md has no table whose first column is \"" << kLogColumn << "\"";
  // The gathering works: a line every build can write is among them.
  bool sawGlewLine = false;
  for (const LogFormat& f : formats) sawGlewLine = sawGlewLine || f.format == "KORVA: glewInit failed (%u)";
  EXPECT_TRUE(sawGlewLine);

  for (const LogFormat& f : formats) {
    if (f.format.empty()) {
      ADD_FAILURE() << f.place << " logs a line whose format is not written out where it is logged";
      continue;
    }
    bool explained = false;
    for (const std::string& line : lines) explained = explained || guideLineMatches(f.format, line);
    EXPECT_TRUE(explained) << f.place << " logs \"" << f.format
                           << "\", which has no row in the guide's troubleshooting table (write each "
                              "conversion as a <placeholder>)";
  }
  for (const std::string& line : lines) {
    bool written = false;
    for (const LogFormat& f : formats) written = written || (!f.format.empty() && guideLineMatches(f.format, line));
    EXPECT_TRUE(written) << "the guide explains \"" << line << "\", a line the plugin never writes";
  }
}

// The gathering on a small source with the shapes the product uses and the traps around them.
TEST(GuideLogLines, FormatsAreReadFromTheCallsThatLogThem) {
  const std::string source = R"src(
void logMessage(const char* format, ...);
std::string formatText(const char* format, ...);
// logMessage("KORVA commented out %d", 1);
/* logMessage("KORVA in a block comment"); */
const char* shader = R"GLSL(void main() { logMessage("KORVA in a shader text"); })GLSL";
void f(int n, const char* name) {
  if (n > 1) logMessage("KORVA %s: %d slices "
                        "left out - \"%s\"", name, n, name);
  else logMessage("%s", formatText("KORVA: made first (%u)", n).c_str());
  char c = ',';
  std::snprintf(buffer, sizeof buffer, "KORVA %zu lines", count(1'000, c));
  const std::string label = formatText("Slice %d", n);
  logMessage(prepared.c_str());
}
)src";
  const std::vector<LogFormat> formats = fx::test::logFormatsOf(source, "x.cpp");
  ASSERT_EQ(formats.size(), 4u);
  EXPECT_EQ(formats[0].format, "KORVA %s: %d slices left out - \"%s\"");
  EXPECT_EQ(formats[0].place, "x.cpp:8");
  EXPECT_EQ(formats[1].format, "KORVA: made first (%u)");
  EXPECT_EQ(formats[2].format, "KORVA %zu lines");
  EXPECT_EQ(formats[3].format, "");  // not written out: refused by the test above
  EXPECT_EQ(formats[3].place, "x.cpp:14");
}

TEST(GuideLogLines, APlaceholderStandsForEachConversion) {
  const struct {
    const char* format;
    const char* guideLine;
    bool matches;
  } cases[] = {
      {"KORVA: glewInit failed (%u)", "KORVA: glewInit failed (<code>)", true},
      {"KORVA %zu log lines dropped", "KORVA <count> log lines dropped", true},
      {"KORVA setup '%s': %d left%s", "KORVA setup '<setup>': <n> left<, and more>", true},
      {"KORVA 100%% at %.2f", "KORVA 100% at <share>", true},
      {"KORVA: glewInit failed (%u)", "KORVA: glewInit failed (3)", false},
      {"KORVA: glewInit failed (%u)", "KORVA: glewInit failed (<code>) again", false},
      {"KORVA a.b (%s)", "KORVA aXb (<x>)", false},
      {"KORVA %s: %s", "KORVA <a>", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(guideLineMatches(c.format, c.guideLine), c.matches) << c.format << " / " << c.guideLine;
  }
}

}  // namespace
