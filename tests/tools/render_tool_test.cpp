#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/paths.h"
#include "tests/tools/tool_runner.h"
#include "tools/png_io.h"

namespace {

using fx::test::runRenderTool;
using fx::test::ScratchFolder;
using fx::tools::Image;

Image readOutput(const std::filesystem::path& path) {
  std::string error;
  std::optional<Image> image = fx::tools::readPng(path.string(), &error);
  EXPECT_TRUE(image.has_value()) << error;
  return image.value_or(Image());
}

int brightness(const Image& image, int x, int y) {
  const std::uint8_t* p = image.pixel(x, y);
  return p[0] + p[1] + p[2];
}

TEST(RenderTool, ListsTheThirtyParametersAsAHostReadsThem) {
  ScratchFolder folder("tool-list");
  const fx::test::ToolRun run = runRenderTool({"--list"}, folder.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // A parameter line starts with its index, two spaces and the quoted name.
  int lines = 0;
  std::istringstream text(run.out);
  for (std::string line; std::getline(text, line);) {
    const std::size_t digits = line.find_first_not_of("0123456789");
    lines += digits > 0 && digits != std::string::npos && line.compare(digits, 3, "  \"") == 0 ? 1 : 0;
  }
  EXPECT_EQ(lines, 30) << run.out;
  EXPECT_NE(run.out.find("0 \"Fire Edge\""), std::string::npos);
  EXPECT_NE(run.out.find("\"Only Slices\"  text"), std::string::npos);
  // An option's default reads as the host shows it, by its label.
  EXPECT_NE(run.out.find("\"Style\"  option  group \"Style\"  default \"Ice Neon\" (2)  options:"), std::string::npos);
  EXPECT_NE(run.out.find("\"Beat Rate\"  option  group \"Animate\"  default \"1 Beat\" (2)  options:"),
            std::string::npos);
  EXPECT_TRUE(folder.fileNames().empty());
}

// Every option of the tool shows how it is written, with the option itself: "e.g. --size 1920x1080".
TEST(RenderTool, HelpShowsAnExampleOfEveryOption) {
  ScratchFolder folder("tool-help");
  const fx::test::ToolRun run = runRenderTool({"--help"}, folder.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // An option's entry: a line of two spaces, its names ("-o,--output") and its description, which
  // a long default pushes onto the lines below.
  std::vector<std::pair<std::string, std::string>> entries;
  std::istringstream text(run.out);
  for (std::string line; std::getline(text, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // the Windows tool's line ends
    if (line.rfind("  -", 0) == 0) {
      entries.emplace_back(line.substr(2, line.find_first_of(" =", 2) - 2), line);
    } else if (!entries.empty()) {
      entries.back().second += line;
    }
  }
  int options = 0;
  for (const auto& [names, description] : entries) {
    if (names == "-h,--help") continue;
    ++options;
    const std::size_t example = description.find("e.g. ");
    ASSERT_NE(example, std::string::npos) << names << " has no example:\n" << description;
    const std::string shown = description.substr(example + 5, description.find(' ', example + 5) - example - 5);
    std::istringstream alternatives(names);
    bool ownOption = false;
    for (std::string name; std::getline(alternatives, name, ',');) ownOption = ownOption || shown == name;
    EXPECT_TRUE(ownOption) << names << " shows an example of " << shown;
  }
  EXPECT_GE(options, 14) << run.out;
}

// Over black a frame border lights the edges of the picture and leaves its middle black.
TEST(RenderTool, WritesAPngOfTheAskedSizeWithTheBorderDrawn) {
  ScratchFolder folder("tool-png");
  const fx::test::ToolRun run = runRenderTool(
      {"-o", "frame.png", "--size", "256x144", "--set", "Layout=Full Frame", "--set", "Output=Over Black",
       "--set", "Style=Red Neon"},
      folder.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Image image = readOutput(folder.path() / "frame.png");
  ASSERT_EQ(image.width, 256);
  ASSERT_EQ(image.height, 144);
  EXPECT_LT(brightness(image, 128, 72), 30);
  int brightestEdge = 0;
  for (int x = 0; x < 256; ++x) {
    for (int y = 0; y < 12; ++y) brightestEdge = std::max(brightestEdge, brightness(image, x, y));
  }
  EXPECT_GT(brightestEdge, 200);
}

TEST(RenderTool, AnOptionLabelAndItsNumberSelectTheSameStyle) {
  ScratchFolder folder("tool-same");
  const std::vector<std::string> common = {"--size", "128x72", "--set", "Layout=Grid", "--set", "Output=Over Black"};
  auto render = [&](const std::string& name, const std::string& style) {
    std::vector<std::string> args = common;
    args.insert(args.end(), {"-o", name, "--set", "style=" + style});
    const fx::test::ToolRun run = runRenderTool(args, folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return readOutput(folder.path() / name).rgba;
  };
  const std::vector<std::uint8_t> byLabel = render("label.png", "fire edge");
  const std::vector<std::uint8_t> byNumber = render("number.png", "0");
  const std::vector<std::uint8_t> other = render("other.png", "Aqua");
  ASSERT_FALSE(byLabel.empty());
  EXPECT_EQ(byLabel, byNumber);
  EXPECT_NE(byLabel, other);
}

TEST(RenderTool, ATwoFramePngSequenceGivesTwoFiles) {
  ScratchFolder folder("tool-sequence");
  const fx::test::ToolRun run =
      runRenderTool({"-o", "seq.png", "--frames", "2", "--size", "64x36", "--set", "Layout=Grid"}, folder.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(folder.fileNames(), (std::vector<std::string>{"seq_0001.png", "seq_0002.png"}));
  EXPECT_EQ(readOutput(folder.path() / "seq_0002.png").width, 64);
}

// A clip shows the motion of a host showing its frames at --fps, however long each frame took: the
// same clip drawn with every frame held up well beyond 1/fps gives the same frames. The style moves
// on its style clock and the mode breathes on the frame clock, so both clocks show.
TEST(RenderTool, AClipDoesNotDependOnHowLongItsFramesTakeToDraw) {
  ScratchFolder folder("tool-pace");
  const std::vector<std::string> clip = {"--frames", "5", "--fps", "24", "--size", "96x54", "--bpm", "150",
                                         "--set", "Layout=Grid", "--set", "Style=Laser Pulse", "--set",
                                         "Speed=5", "--set", "Mode=Breathe", "--set", "Output=Over Black"};
  auto render = [&](const std::string& name, const std::vector<std::string>& extra) {
    std::vector<std::string> args = clip;
    args.insert(args.end(), {"-o", name + ".png"});
    args.insert(args.end(), extra.begin(), extra.end());
    const fx::test::ToolRun run = runRenderTool(args, folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::vector<std::uint8_t>> frames;
    for (int i = 1; i <= 5; ++i) {
      char file[64];
      std::snprintf(file, sizeof file, "%s_%04d.png", name.c_str(), i);
      frames.push_back(readOutput(folder.path() / file).rgba);
    }
    return frames;
  };
  const auto quick = render("quick", {});
  const auto slow = render("slow", {"--frame-delay", "150"});
  ASSERT_EQ(quick.size(), slow.size());
  for (size_t i = 0; i < quick.size(); ++i) {
    ASSERT_FALSE(quick[i].empty());
    EXPECT_EQ(quick[i], slow[i]) << "frame " << i + 1;
    if (i > 0) {
      EXPECT_NE(quick[i], quick[i - 1]) << "frame " << i + 1 << " does not move";
    }
  }
}

TEST(RenderTool, EncodesVideoThroughFfmpeg) {
  // Output name, and where its container's signature stands in the file.
  const struct {
    const char* name;
    size_t offset;
    std::string signature;
  } cases[] = {{"clip.mp4", 4, "ftyp"}, {"clip.gif", 0, "GIF89a"}};
  for (const auto& c : cases) {
    ScratchFolder folder("tool-video");
    const fx::test::ToolRun run = runRenderTool(
        {"-o", c.name, "--frames", "4", "--size", "64x36", "--set", "Layout=Grid", "--set", "Mode=Chase"},
        folder.path());
#ifdef _WIN32
    if (run.exitCode != 0 && run.err.find("ffmpeg is not installed") != std::string::npos) {
      GTEST_SKIP() << "no ffmpeg.exe on this Windows system's PATH: video output cannot be encoded here";
    }
#endif
    ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
    EXPECT_EQ(folder.fileNames(), (std::vector<std::string>{c.name}));
    std::ifstream file(folder.path() / c.name, std::ios::binary);
    std::string header(16, '\0');
    file.read(header.data(), static_cast<std::streamsize>(header.size()));
    EXPECT_EQ(header.substr(c.offset, c.signature.size()), c.signature) << c.name;
  }
}

TEST(RenderTool, TheContactSheetHasACellForEveryStyle) {
  ScratchFolder folder("tool-sheet");
  const fx::test::ToolRun run =
      runRenderTool({"--contact-sheet", "-o", "sheet.png", "--size", "96x54", "--set", "Layout=Grid"}, folder.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Image sheet = readOutput(folder.path() / "sheet.png");
  // Six cells of 96 to a row with 10-pixel gaps, six rows for 33 styles with a label line each.
  EXPECT_EQ(sheet.width, 10 + 6 * (96 + 10));
  EXPECT_GT(sheet.height, 6 * (54 + 10 + 12));
}

// The plugin draws a style with the program built for that style once the driver has it, and
// with its all-styles program before; the two may differ in the last bit of a float. The tool's
// pictures must not depend on which: here the sheet of every style drawn by the styles' own
// programs, and drawn by the all-styles program alone (Mesa hides the parallel-compile extensions
// from the tool, and without them the plugin builds no per-style program). "Speed" 0 stops the
// style clock, which otherwise follows the wall clock and differs from run to run.
TEST(RenderTool, EveryStyleLooksTheSameWhicheverProgramDrawsIt) {
#ifdef _WIN32
  GTEST_SKIP() << "Mesa's extension override is set for a POSIX child only";
#else
  ScratchFolder folder("tool-programs");
  auto sheet = [&](const std::string& name) {
    const fx::test::ToolRun run = runRenderTool({"--contact-sheet", "-o", name, "--size", "160x90", "--set",
                                                 "Layout=Grid", "--set", "Thickness=2", "--set", "Speed=0"},
                                                folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return readOutput(folder.path() / name);
  };
  const Image own = sheet("own.png");
  ASSERT_EQ(setenv("MESA_EXTENSION_OVERRIDE", "-GL_KHR_parallel_shader_compile -GL_ARB_parallel_shader_compile", 1), 0);
  const Image shared = sheet("shared.png");
  unsetenv("MESA_EXTENSION_OVERRIDE");
  ASSERT_FALSE(own.rgba.empty());
  ASSERT_EQ(own.rgba.size(), shared.rgba.size());
  size_t differing = 0;
  for (size_t i = 0; i < own.rgba.size(); ++i) differing += own.rgba[i] != shared.rgba[i] ? 1 : 0;
  EXPECT_EQ(differing, 0u) << "of " << own.rgba.size() << " channel values";
#endif
}

struct ErrorCase {
  const char* what;
  std::vector<std::string> arguments;
  const char* message;
};

// Every bad request exits non-zero, says what was wrong and writes nothing.
TEST(RenderTool, BadRequestsFailWithAMessageAndWriteNothing) {
  ScratchFolder folder("tool-errors");
  ScratchFolder inputs("tool-error-inputs");
  std::ofstream(inputs.path() / "notes.png") << "not a picture\n";
  const std::string notPng = (inputs.path() / "notes.png").string();
  const ErrorCase cases[] = {
      {"unknown parameter", {"--set", "Sped=2"}, "unknown parameter \"Sped\"; the parameters are \"Style\""},
      {"unknown option", {"--set", "Style=Fire Egde"}, "unknown option \"Fire Egde\" for Style; the options are \"Fire Edge\""},
      {"option number outside", {"--set", "Style=33"}, "unknown option \"33\""},
      {"fraction for an integer", {"--set", "Columns=2.5"}, "Columns takes a whole number from 1 to 32"},
      {"integer outside the range", {"--set", "Columns=40"}, "Columns takes a number from 1 to 32"},
      {"text for a number", {"--set", "Speed=fast"}, "Speed takes a number from 0 to 5"},
      {"no value", {"--set", "Speed"}, "--set needs Name=Value"},
      {"missing input", {"--input", "absent.png"}, "cannot read absent.png: No such file"},
      {"input that is not a PNG", {"--input", notPng}, "not a PNG file"},
      {"output folder missing", {"-o", "missing/frame.png"}, "does not exist"},
      {"unknown output type", {"-o", "frame.jpg"}, "must end in .png, .mov, .mp4 or .gif"},
      {"bad size", {"--size", "12x8000"}, "--size takes WIDTHxHEIGHT"},
      {"missing library", {"--plugin", "/nonexistent/KorvaRimflare.so"}, "cannot load plugin"},
#ifdef _WIN32
      {"library without plugMain", {"--plugin", "kernel32.dll"}, "no plugMain"},
#else
      {"library without plugMain", {"--plugin", "libm.so.6"}, "no plugMain"},
#endif
  };
  for (const ErrorCase& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    if (std::find(arguments.begin(), arguments.end(), "-o") == arguments.end()) {
      arguments.insert(arguments.end(), {"-o", "frame.png"});
    }
    const fx::test::ToolRun run = runRenderTool(arguments, folder.path());
    EXPECT_NE(run.exitCode, 0) << c.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    EXPECT_TRUE(folder.fileNames().empty()) << c.what;
  }
}

// The example setup of the repository, found through --home, puts its slices where the setup says:
// the full frame lights the picture's left edge, the example's slices all keep clear of it.
TEST(RenderTool, HomeFolderLeadsTheSliceSourceToTheExampleSetup) {
#ifdef _WIN32
  GTEST_SKIP() << "--home is POSIX only: on Windows the plugin asks the shell for the Documents folder";
#endif
  ScratchFolder folder("tool-home");
  const std::string home = fx::test::sourceDir() + "/examples/home";
  auto leftEdge = [&](const std::string& name, const std::string& layout) {
    const fx::test::ToolRun run =
        runRenderTool({"--home", home, "-o", name, "--size", "192x108", "--set", "Layout=" + layout, "--set",
                       "Output=Over Black", "--set", "Style=Red Neon"},
                      folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const Image image = readOutput(folder.path() / name);
    int brightest = 0;
    for (int y = 40; y < 68 && image.height == 108; ++y) brightest = std::max(brightest, brightness(image, 0, y));
    return brightest;
  };
  EXPECT_GT(leftEdge("full.png", "Full Frame"), 150);
  EXPECT_LT(leftEdge("advanced.png", "Advanced Output"), 40);
}

}  // namespace
