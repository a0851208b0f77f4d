// Plugin instances driven through plugMain with a real GL context, as a host drives an effect slot.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <memory>
#include <string>
#include <vector>

#include "host/egl_context.h"
#include "host/gl_state_check.h"
#include "host/plugin_instance.h"
#include "host/plugin_library.h"
#include "host/textures.h"
#include "tests/support/paths.h"

namespace {

using namespace fx::host;

// One library serves the whole suite through the static pointer, while each test builds its own
// instances. Those are locals of the test body, so they are destroyed before TearDownTestSuite
// deletes the library they were created from.
class Instances : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // release() turns the loader's unique_ptr into a raw pointer, so this class now owns the
    // library and TearDownTestSuite has to delete it.
    library = PluginLibrary::load(fx::test::pluginPath(), &error).release();
    ASSERT_NE(library, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete library;
    library = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(sharedContext().valid()) << sharedContext().error();
    // Instances and textures issue GL calls, which need a current context on this thread. A failed
    // assertion here keeps the test body from running.
    ASSERT_TRUE(sharedContext().makeCurrent());
  }
  static inline PluginLibrary* library = nullptr;
};

TEST_F(Instances, AFrameLeavesTheHostsFramebufferViewportAndDefaultState) {
  std::string error;
  std::unique_ptr<PluginInstance> instance = PluginInstance::create(*library, 96, 54, &error);
  ASSERT_NE(instance, nullptr) << error;
  RenderTarget target(96, 54);
  InputTexture input(96, 54, std::vector<std::uint8_t>(96 * 54 * 4, 90), 128, 64);
  ASSERT_TRUE(instance->setBeatInfo(128.0f, 0.3f));
  ASSERT_TRUE(instance->processFrame({&input}, target));
  // The second frame runs on an instance that has already rendered once, so the checks below see
  // the state after a repeated frame as well as a first one.
  ASSERT_TRUE(instance->processFrame({&input}, target));

  // Comparing with an empty list, not just testing for emptiness, makes a failure print the
  // differences that were found.
  EXPECT_EQ(handedBackStateDifferences(target.fbo(), {0, 0, 96, 54}), std::vector<std::string>{});
  EXPECT_EQ(takeGlErrors(), std::vector<std::string>{});
}

TEST_F(Instances, FramesFailWithoutARecordOrWithAnEmptyViewport) {
  std::string error;
  std::unique_ptr<PluginInstance> instance = PluginInstance::create(*library, 32, 18, &error);
  ASSERT_NE(instance, nullptr) << error;
  RenderTarget target(32, 18);
  EXPECT_EQ(instance->call(ff::kProcessOpenGl, ff::Mixed{.PointerValue = nullptr}).UIntValue, ff::kFail);
  EXPECT_EQ(instance->call(ff::kSetTime, ff::Mixed{.PointerValue = nullptr}).UIntValue, ff::kFail);
  EXPECT_EQ(instance->call(ff::kSetBeatInfo, ff::Mixed{.PointerValue = nullptr}).UIntValue, ff::kFail);
  // A resize without a record keeps the viewport the instance has.
  EXPECT_EQ(instance->call(ff::kResize, ff::Mixed{.PointerValue = nullptr}).UIntValue, ff::kSuccess);
  // Succeeds with no input textures, and shows that the null resize above left the 32 x 18
  // viewport usable.
  EXPECT_TRUE(instance->processFrame({}, target));

  // The zero width is accepted by the resize itself; the frame that follows is what fails.
  // Restoring 32 x 18 then makes frames work again, so the failure does not stick.
  ASSERT_TRUE(instance->resize(ff::ViewportStruct{0, 0, 0, 18}));
  EXPECT_FALSE(instance->processFrame({}, target));
  ASSERT_TRUE(instance->resize(ff::ViewportStruct{0, 0, 32, 18}));
  EXPECT_TRUE(instance->processFrame({}, target));
}

TEST_F(Instances, InstancesKeepTheirOwnParametersAndAStaleIdIsRefused) {
  std::string error;
  std::unique_ptr<PluginInstance> first = PluginInstance::create(*library, 32, 18, &error);
  ASSERT_NE(first, nullptr) << error;
  std::unique_ptr<PluginInstance> second = PluginInstance::create(*library, 32, 18, &error);
  ASSERT_NE(second, nullptr) << error;
  ASSERT_TRUE(first->setFloat(1, 4.0f));
  ASSERT_TRUE(second->setText(27, "2"));
  EXPECT_EQ(first->getFloat(1), 4.0f);
  // 1.0 is the declared default of parameter 1, so the 4.0 set on the first instance did not reach
  // the second.
  EXPECT_EQ(second->getFloat(1), 1.0f);
  EXPECT_EQ(first->getText(27), "");
  EXPECT_EQ(second->getText(27), "2");

  // The id has to be copied before reset() destroys the wrapper. The calls below then go straight
  // to the library, since no wrapper is left to send them.
  void* stale = first->id();
  first.reset();  // code 19
  EXPECT_EQ(library->callUInt(ff::kGetParameter, 1, stale), ff::kFail);
  EXPECT_EQ(library->callUInt(ff::kDeinstantiateGl, 0, stale), ff::kFail);
  RenderTarget target(32, 18);
  EXPECT_TRUE(second->processFrame({}, target));
}

TEST_F(Instances, EveryCodeWithANullInputOnALiveInstanceAnswersWithoutCrashing) {
  std::string error;
  std::unique_ptr<PluginInstance> instance = PluginInstance::create(*library, 32, 18, &error);
  ASSERT_NE(instance, nullptr) << error;
  RenderTarget target(32, 18);
  // Answers are ignored in this sweep; getting through it is the check. It reaches past the known
  // codes, and the asserts after it show that the instance still renders and still holds its
  // default Speed.
  for (std::uint32_t code = 0; code <= 300; ++code) {
    if (code == ff::kDeinstantiateGl) continue;  // would end the instance under test
    instance->call(code, ff::Mixed{.PointerValue = nullptr});
  }
  for (const std::uint32_t code : {8u, 17u, 20u, 37u, 38u, 39u, 46u, 49u, 51u}) {
    EXPECT_EQ(instance->call(code, ff::Mixed{.PointerValue = nullptr}).UIntValue, ff::kFail) << code;
  }
  EXPECT_TRUE(instance->processFrame({}, target));
  EXPECT_EQ(instance->getFloat(1), 1.0f);
}

TEST_F(Instances, InstantiationNeedsAViewportRecord) {
  // The input value 0 stands where a pointer to the viewport record belongs, so the plugin has to
  // report failure through its pointer answer.
  EXPECT_TRUE(PluginLibrary::failedPointer(library->callValue(ff::kInstantiateGl, 0).PointerValue));
}

TEST_F(Instances, DeinitialiseWhileInstancesLiveLeavesThemWorking) {
  std::string error;
  std::unique_ptr<PluginInstance> instance = PluginInstance::create(*library, 32, 18, &error);
  ASSERT_NE(instance, nullptr) << error;
  // The instance was created before this call and is used after it, so rendering, setting and
  // reading must not depend on library-wide state that deinitialising drops.
  EXPECT_TRUE(library->deinitialise());
  RenderTarget target(32, 18);
  EXPECT_TRUE(instance->processFrame({}, target));
  EXPECT_TRUE(instance->setFloat(1, 2.0f));  // the instance's own parameter types still decide
  ASSERT_TRUE(instance->setText(27, "1"));
  EXPECT_EQ(instance->getText(27), "1");
  EXPECT_EQ(library->parameterCount(), 30);  // a new defaults instance on demand
}

}  // namespace
