// rimflare-check: checks that a plugin library works in a host, and that a picture shows a border;
// scripts/release runs it on what each archive holds, as a user unpacked it.
//   rimflare-check --plugin FILE    loads the library as a host does, instantiates the effect, draws
//                                   one frame of a full-frame border over black, de-instantiates and
//                                   de-initialises; prints the plugin's name, ID and version
//   rimflare-check --picture FILE   checks a PNG the render tool drew with the same frame:
//   rimflare-check --render-arguments  prints the render tool's arguments for it, one a line
// Exit status 0 when the border is there: the picture's edges lit, its middle black.
#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "tools/image.h"
#include "tools/parameter_settings.h"
#include "tools/png_io.h"
#include "tools/render_session.h"
#include "tools/test_picture.h"

namespace {

using fx::tools::Image;

// The frame drawn: a bright border style around the whole frame, nothing else.
constexpr int kWidth = 160;
constexpr int kHeight = 90;
const char* const kSettings[] = {"Layout=Full Frame", "Output=Over Black", "Style=Red Neon"};

int fail(const std::string& message) {
  std::cerr << "rimflare-check: " << message << "\n";
  return 1;
}

int brightness(const Image& image, int x, int y) {
  const std::uint8_t* p = image.pixel(x, y);
  return p[0] + p[1] + p[2];
}

// Empty when the picture shows the border: a lit top edge and a black middle; else what is wrong.
std::string borderProblem(const Image& image) {
  if (image.width != kWidth || image.height != kHeight) {
    return "the picture is " + std::to_string(image.width) + "x" + std::to_string(image.height) + ", not " +
           std::to_string(kWidth) + "x" + std::to_string(kHeight);
  }
  int edge = 0;
  for (int x = 0; x < kWidth; ++x) {
    for (int y = 0; y < kHeight / 10; ++y) edge = std::max(edge, brightness(image, x, y));
  }
  const int middle = brightness(image, kWidth / 2, kHeight / 2);
  if (edge <= 200 || middle >= 30) {
    return "no border: the brightest edge pixel is " + std::to_string(edge) + " of 765, the middle " +
           std::to_string(middle);
  }
  return "";
}

int checkPlugin(const std::string& path) {
  std::string error;
  std::optional<Image> frame;
  {
    std::unique_ptr<fx::tools::RenderSession> session = fx::tools::RenderSession::load(path, &error);
    if (!session) return fail(error);
    const std::optional<fx::host::PluginInfo> info = session->library().info();
    const std::optional<fx::host::ExtendedInfo> extended = session->library().extendedInfo();
    if (!info || !extended) return fail("the plugin gives no information (codes 0 and 13)");
    std::cout << "plugin: " << info->name << " (" << info->uniqueId << ") version " << extended->majorVersion << "."
              << extended->minorVersion << "\n";
    if (!session->start(kWidth, kHeight, &error)) return fail(error);
    for (const char* text : kSettings) {
      const std::optional<fx::tools::ParameterSetting> setting =
          fx::tools::resolveSetting(text, session->parameters(), &error);
      if (!setting || !session->apply(*setting, &error)) return fail(error);
    }
    session->setInput(fx::tools::testPicture(kWidth, kHeight));
    frame.emplace();
    if (!session->render(0.0, 120.0f, 0.0, &*frame, &error)) return fail(error);
    std::cout << "instantiated, drew a " << kWidth << "x" << kHeight << " frame\n";
  }  // de-instantiates and de-initialises
  std::cout << "de-instantiated\n";
  const std::string problem = borderProblem(*frame);
  if (!problem.empty()) return fail(problem);
  std::cout << "border drawn\n";
  return 0;
}

int checkPicture(const std::string& path) {
  std::string error;
  const std::optional<Image> picture = fx::tools::readPng(path, &error);
  if (!picture) return fail(error);
  const std::string problem = borderProblem(*picture);
  if (!problem.empty()) return fail(path + ": " + problem);
  std::cout << path << ": border drawn\n";
  return 0;
}

int printRenderArguments() {
  std::cout << "--size\n" << kWidth << "x" << kHeight << "\n";
  for (const char* text : kSettings) std::cout << "--set\n" << text << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string usage = "usage: rimflare-check --plugin LIBRARY | --picture FILE.png | --render-arguments";
  const std::string mode = argc > 1 ? argv[1] : "";
  if (argc == 2 && mode == "--render-arguments") return printRenderArguments();
  if (argc == 3 && mode == "--plugin") return checkPlugin(argv[2]);
  if (argc == 3 && mode == "--picture") return checkPicture(argv[2]);
  return fail(usage);
}
