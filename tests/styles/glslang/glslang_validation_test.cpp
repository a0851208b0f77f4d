// Every shader text the plugin builds, assembled as the plugin assembles it, through the Khronos
// reference front end (glslangValidator) as desktop GLSL 4.10 core: an error or a warning fails,
// and each vertex and fragment pair the plugin links must link. Mesa accepts some texts that
// stricter desktop drivers reject; glslang stands in for those.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "gl/fullscreen.h"
#include "render/program_texts.h"
#include "styles/style_table.h"
#include "styles/style_shader_sources.h"
#include "tests/support/temp_folder.h"

namespace {

struct Stage {
  std::string name;  // file name; glslangValidator takes the stage from the extension
  std::string text;
};

struct Pair {
  Stage vertex;
  Stage fragment;
};

std::vector<Pair> pluginPrograms() {
  std::vector<Pair> pairs;
  const Stage border{"border.vert", fx::borderVertexSource()};
  pairs.push_back({border, {"all-styles.frag", fx::styleFragmentSource()}});
  for (size_t style = 0; style < fx::kStyleCount; ++style) {
    pairs.push_back({border, {"style-" + std::to_string(style) + ".frag",
                              fx::singleStyleFragmentSource(static_cast<int>(style))}});
  }
  pairs.push_back({border, {"glow.frag", fx::glowFragmentSource()}});
  pairs.push_back({{"fullscreen.vert", fx::kFullScreenVertexSource}, {"copy.frag", fx::kCopyFragmentSource}});
  return pairs;
}

std::string written(const fx::test::TempFolder& folder, const Stage& stage) {
  return folder.write(stage.name, stage.text);
}

struct ToolRun {
  int status = -1;
  std::string output;
};

ToolRun runValidator(const std::vector<std::string>& arguments) {
  std::string command = "'" KORVA_GLSLANG_VALIDATOR "'";
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  command += " 2>&1";
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, read);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// glslangValidator exits with 0 on warnings; they show as "WARNING:" lines.
void expectClean(const ToolRun& run, const std::string& what) {
  EXPECT_EQ(run.status, 0) << what << ":\n" << run.output;
  EXPECT_EQ(run.output.find("WARNING"), std::string::npos) << what << ":\n" << run.output;
  EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << what << ":\n" << run.output;
}

class GlslangValidation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(KORVA_GLSLANG_VALIDATOR))
        << "glslangValidator not found (\"" KORVA_GLSLANG_VALIDATOR "\"): install Debian's glslang-tools "
        << "(scripts/setup) and configure again";
  }
};

TEST_F(GlslangValidation, EveryStageTheValidatorIsGivenIsCheckedForTheVersionItDeclares) {
  // A stage with an error must fail and one with a warning must show it, or the checks below prove
  // nothing: both are texts a 4.10 core compiler must complain about.
  const fx::test::TempFolder folder("korva-glslang");
  const ToolRun broken =
      runValidator({folder.write("broken.frag", "#version 410 core\nvoid main() { undefined = 1; }\n")});
  EXPECT_NE(broken.status, 0) << broken.output;
  EXPECT_NE(broken.output.find("ERROR"), std::string::npos) << broken.output;
  const ToolRun warned = runValidator(
      {folder.write("warned.frag", "#version 410 core\n#extension GL_KORVA_nothing : warn\nvoid main() {}\n")});
  EXPECT_NE(warned.output.find("WARNING"), std::string::npos) << warned.output;
}

TEST_F(GlslangValidation, EveryPluginStageCompilesWithoutErrorOrWarning) {
  const fx::test::TempFolder folder("korva-glslang");
  const std::vector<Pair> pairs = pluginPrograms();
  for (size_t i = 0; i < pairs.size(); ++i) {
    const Pair& pair = pairs[i];
    // The two vertex stages are shared; each is checked with its first program.
    if (i == 0 || i == pairs.size() - 1) expectClean(runValidator({written(folder, pair.vertex)}), pair.vertex.name);
    ASSERT_FALSE(pair.fragment.text.empty()) << pair.fragment.name;
    EXPECT_EQ(pair.fragment.text.rfind("#version 410 core\n", 0), 0u) << pair.fragment.name;
    expectClean(runValidator({written(folder, pair.fragment)}), pair.fragment.name);
  }
}

TEST_F(GlslangValidation, EveryPluginProgramLinks) {
  const fx::test::TempFolder folder("korva-glslang");
  for (const Pair& pair : pluginPrograms()) {
    expectClean(runValidator({"-l", written(folder, pair.vertex), written(folder, pair.fragment)}),
                pair.vertex.name + " + " + pair.fragment.name);
  }
}

}  // namespace
