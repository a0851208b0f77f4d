// The render tool as a user's copy of it runs: unpacked into a folder from which the build tree
// cannot be reached, it finds the plugin and the label font beside itself; with a part missing it
// says which and where it looked, and draws nothing. Its version is the plugin's.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/plugin_library.h"
#include "tests/support/paths.h"
#include "tests/tools/tool_runner.h"
#include "tools/label_font.h"

namespace {

namespace fs = std::filesystem;
using fx::test::runRenderTool;
using fx::test::ScratchFolder;

const fs::path kBuildTool = KORVA_RENDER_TOOL;
const fs::path kBuildPlugin = fx::test::pluginPath();

struct Layout {
  const char* what;
  const char* toolFolder;    // relative to the copy's root
  const char* pluginFolder;  // relative to the copy's root; nullptr: no plugin
  bool font;                 // the label font beside the tool
};

// Copies the build's tool (and the parts the layout names) under `root`; returns the copied tool.
fs::path copyTool(const fs::path& root, const Layout& layout) {
  const fs::path toolFolder = root / layout.toolFolder;
  fs::create_directories(toolFolder);
  fs::copy_file(kBuildTool, toolFolder / kBuildTool.filename());
  if (layout.pluginFolder != nullptr) {
    fs::create_directories(root / layout.pluginFolder);
    fs::copy_file(kBuildPlugin, root / layout.pluginFolder / kBuildPlugin.filename());
  }
  if (layout.font) {
    fs::copy_file(kBuildTool.parent_path() / fx::tools::kLabelFontFile, toolFolder / fx::tools::kLabelFontFile);
  }
  return toolFolder / kBuildTool.filename();
}

// A frame and a contact sheet (which needs the font) from copies laid out as a user unpacks the
// tool (everything in one folder) and as a build lays it out (the plugin in the folder above).
TEST(ToolParts, ACopyFindsThePluginAndTheFontBesideItselfOrInTheFolderAbove) {
  const Layout layouts[] = {{"one folder", "app", "app", true}, {"build layout", "build/tools", "build", true}};
  for (const Layout& layout : layouts) {
    ScratchFolder root("tool-copy");
    ScratchFolder work("tool-copy-work");
    const fs::path tool = copyTool(root.path(), layout);
    const fx::test::ToolRun frame =
        runRenderTool({"-o", "frame.png", "--size", "64x36", "--set", "Layout=Grid"}, work.path(), tool);
    EXPECT_EQ(frame.exitCode, 0) << layout.what << ": " << frame.err;
    const fx::test::ToolRun sheet = runRenderTool(
        {"--contact-sheet", "-o", "sheet.png", "--size", "48x27", "--set", "Layout=Grid"}, work.path(), tool);
    EXPECT_EQ(sheet.exitCode, 0) << layout.what << ": " << sheet.err;
    EXPECT_EQ(work.fileNames(), (std::vector<std::string>{"frame.png", "sheet.png"})) << layout.what;
  }
}

TEST(ToolParts, AMissingPartIsNamedWithTheFoldersLookedIn) {
  const struct {
    Layout layout;
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"no plugin", "app", nullptr, true}, {"-o", "frame.png"}, "cannot find the plugin " + kBuildPlugin.filename().string()},
      {{"no font", "app", "app", false},
       {"--contact-sheet", "-o", "sheet.png", "--size", "48x27"},
       std::string("cannot find the label font ") + fx::tools::kLabelFontFile},
  };
  for (const auto& c : cases) {
    ScratchFolder root("tool-copy-missing");
    ScratchFolder work("tool-copy-missing-work");
    const fs::path tool = copyTool(root.path(), c.layout);
    const fx::test::ToolRun run = runRenderTool(c.arguments, work.path(), tool);
    EXPECT_NE(run.exitCode, 0) << c.layout.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.layout.what << ": " << run.err;
    // The message names the tool's own folder, so the user knows where the part belongs.
    EXPECT_NE(run.err.find(tool.parent_path().string()), std::string::npos) << c.layout.what << ": " << run.err;
    EXPECT_TRUE(work.fileNames().empty()) << c.layout.what;
  }
}

// The tool's version and the plugin's extended-info version come from the same place.
TEST(ToolParts, VersionIsThePluginsVersion) {
  ScratchFolder work("tool-version");
  const fx::test::ToolRun run = runRenderTool({"--version"}, work.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string error;
  std::unique_ptr<fx::host::PluginLibrary> library = fx::host::PluginLibrary::load(kBuildPlugin.string(), &error);
  ASSERT_NE(library, nullptr) << error;
  const auto extended = library->extendedInfo();
  ASSERT_TRUE(extended.has_value());
  const std::string prefix = "rimflare-render " + std::to_string(extended->majorVersion) + "." +
                             std::to_string(extended->minorVersion) + ".";
  ASSERT_EQ(run.out.compare(0, prefix.size(), prefix), 0) << run.out;
  // The patch number, then the line end (CR LF on Windows).
  const std::string rest = run.out.substr(prefix.size());
  const std::size_t digits = rest.find_first_not_of("0123456789");
  EXPECT_GT(digits, 0u) << run.out;
  EXPECT_TRUE(rest.substr(digits) == "\n" || rest.substr(digits) == "\r\n") << run.out;
  EXPECT_TRUE(work.fileNames().empty());
}

}  // namespace
