/*
 * Drives the built plugin through the host classes, first in the order a host follows and then
 * with instance codes that lack an instance. The full run needs a current GL context before the
 * render target, the input texture and the instance are made, and the instance has to go before
 * the library is deinitialised.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/egl_context.h"
#include "host/plugin_instance.h"
#include "host/plugin_library.h"
#include "host/textures.h"
#include "tests/support/paths.h"

namespace {

using namespace fx::host;

// The whole life of the built plugin as a host drives it: load, metadata, instantiate, frames,
// de-instantiate, deinitialise.
TEST(PluginLifecycle, TheBuiltPluginRunsThroughAHostsWholeSequence) {
  ASSERT_TRUE(sharedContext().valid()) << sharedContext().error();
  ASSERT_TRUE(sharedContext().makeCurrent());
  std::string error;
  std::unique_ptr<PluginLibrary> library = PluginLibrary::load(fx::test::pluginPath(), &error);
  ASSERT_NE(library, nullptr) << error;
  EXPECT_TRUE(library->hasSetLogCallback());

  const std::optional<PluginInfo> info = library->info();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->name, "KORVA Rimflare");
  EXPECT_EQ(info->uniqueId, "ZV3K");
  EXPECT_EQ(info->apiMajor, 2u);
  EXPECT_EQ(info->apiMinor, 1u);
  EXPECT_EQ(info->type, ff::kTypeEffect);
  EXPECT_TRUE(library->initialise());

  // Whatever the plugin declares, the host can read all of it.
  const std::optional<int> count = library->parameterCount();
  // Fatal, because the count is dereferenced below.
  ASSERT_TRUE(count.has_value());
  const std::vector<ParameterInfo> parameters = library->parameters();
  ASSERT_EQ(static_cast<int>(parameters.size()), *count);
  for (const ParameterInfo& p : parameters) {
    EXPECT_FALSE(p.name.empty()) << p.index;
    EXPECT_LE(p.name.size(), 16u) << p.index;
    // An option has to yield a name for each element it declares, or the host would show a list
    // with gaps.
    if (p.type == ff::kTypeOption) {
      EXPECT_EQ(p.elementNames.size(), static_cast<std::size_t>(p.elementCount));
    }
  }

  RenderTarget target(64, 36);
  ASSERT_TRUE(target.valid());
  std::unique_ptr<PluginInstance> instance = PluginInstance::create(*library, 64, 36, &error);
  ASSERT_NE(instance, nullptr) << error;
  // The 64x36 picture sits in a 128x64 texture, so it covers only 0.5 by 0.5625 of the texture
  // coordinates. This runs the plugin on an input whose hardware size differs from its picture
  // size.
  InputTexture input(64, 36, std::vector<std::uint8_t>(64 * 36 * 4, 200), 128, 64);
  EXPECT_TRUE(instance->setBeatInfo(128.0f, 0.25f));
  EXPECT_TRUE(instance->setTime(1.5));
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_TRUE(instance->processFrame({&input}, target)) << frame;
  }
  // An input slot without a texture and an empty input list are both frames the plugin has to
  // accept, not errors.
  EXPECT_TRUE(instance->processFrame({nullptr}, target));
  EXPECT_TRUE(instance->processFrame({}, target));
  // The target's framebuffer must still be bound after the last frame. Starting from -1 keeps a
  // query that wrote nothing from passing as a match.
  GLint bound = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), target.fbo());
  EXPECT_EQ(target.readRgba8().size(), 64u * 36u * 4u);
  // The instance is released while its library is still initialised.
  instance.reset();
  EXPECT_TRUE(library->deinitialise());
}

// A host may call for a null instance; the plugin must refuse rather than crash.
TEST(PluginLifecycle, InstanceCodesWithoutAnInstanceFail) {
  std::string error;
  std::unique_ptr<PluginLibrary> library = PluginLibrary::load(fx::test::pluginPath(), &error);
  ASSERT_NE(library, nullptr) << error;
  // This test neither initialises the library nor makes a context current, so the refusal must not
  // depend on either.
  for (const std::uint32_t code : std::vector<std::uint32_t>{ff::kProcessOpenGl, ff::kDeinstantiateGl, ff::kGetParameter, ff::kSetBeatInfo}) {
    EXPECT_EQ(library->callUInt(code, 0, nullptr), ff::kFail) << code;
  }
}

}  // namespace
