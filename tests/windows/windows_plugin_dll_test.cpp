// The plugin DLL as a Windows host loads it: LoadLibrary, GetProcAddress by the undecorated names,
// an instance on a WGL context; and, once an instance has started the slice worker, the DLL stays
// loaded after the host frees it, so the worker thread never runs unmapped code.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/egl_context.h"
#include "host/plugin_instance.h"
#include "host/plugin_library.h"
#include "host/textures.h"
#include "tests/support/paths.h"
#include "tests/windows/windows_test_support.h"

namespace {

std::wstring pluginWidePath() {
  std::wstring path = fx::toWide(fx::test::pluginPath());
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

bool pluginLoaded() {
  HMODULE module = nullptr;
  return ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, pluginWidePath().c_str(), &module) != 0;
}

// One test, in this order: the first load shows that FreeLibrary really unloads the DLL while no
// instance ever ran, the second that an instance pins it for the rest of the process.
TEST(WindowsPluginDll, ResolvesTheExportsByNameAndStaysLoadedOnceAnInstanceRan) {
  ASSERT_FALSE(pluginLoaded());
  HMODULE module = ::LoadLibraryW(pluginWidePath().c_str());
  ASSERT_NE(module, nullptr) << "LoadLibrary error " << ::GetLastError();
  EXPECT_NE(::GetProcAddress(module, "plugMain"), nullptr);
  EXPECT_NE(::GetProcAddress(module, "SetLogCallback"), nullptr);
  // 32-bit stdcall decoration would be a host-visible naming fault.
  EXPECT_EQ(::GetProcAddress(module, "_plugMain@12"), nullptr);
  ASSERT_TRUE(::FreeLibrary(module));
  ASSERT_FALSE(pluginLoaded()) << "loading alone must not pin the DLL";

  ASSERT_TRUE(fx::host::sharedContext().valid()) << fx::host::sharedContext().error();
  ASSERT_TRUE(fx::host::sharedContext().makeCurrent());
  std::string error;
  std::unique_ptr<fx::host::PluginLibrary> library = fx::host::PluginLibrary::load(fx::test::pluginPath(), &error);
  ASSERT_NE(library, nullptr) << error;
  ASSERT_TRUE(library->initialise());
  {
    fx::host::RenderTarget target(64, 36);
    std::unique_ptr<fx::host::PluginInstance> instance = fx::host::PluginInstance::create(*library, 64, 36, &error);
    ASSERT_NE(instance, nullptr) << error;
    fx::host::InputTexture input(64, 36, std::vector<std::uint8_t>(64 * 36 * 4, 120), 64, 36);
    EXPECT_TRUE(instance->processFrame({&input}, target));
  }
  EXPECT_TRUE(library->deinitialise());
  library.reset();  // the host's FreeLibrary
  EXPECT_TRUE(pluginLoaded()) << "the DLL was unloaded under its slice worker thread";
}

}  // namespace
