#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

#include "platform/module_pin.h"
#include "platform/os.h"

namespace fx {
namespace {

// The unload check uses the dynamic loader's own calls; on Windows, tests/windows checks pinning
// with a probe DLL and FreeLibrary.
#if !defined(_WIN32)
// A library this test process does not otherwise use, so that its unloading can be observed.
constexpr const char* kLibrary = "libexpat.so.1";

bool isLoaded(const char* library) {
  void* handle = ::dlopen(library, RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return false;
  ::dlclose(handle);
  return true;
}

TEST(PinModule, KeepsTheLibraryHoldingAnAddressLoadedAfterItsLastClose) {
  // Control: without pinning, the last dlclose unloads the library.
  void* handle = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!handle) GTEST_SKIP() << kLibrary << " is not installed";
  ASSERT_NE(::dlsym(handle, "XML_ParserCreate"), nullptr);
  ::dlclose(handle);
  ASSERT_FALSE(isLoaded(kLibrary)) << "the control library stayed loaded on its own";

  handle = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(os::pinModuleContaining(::dlsym(handle, "XML_ParserCreate")));
  ::dlclose(handle);
  EXPECT_TRUE(isLoaded(kLibrary));
}
#endif

TEST(PinModule, RefusesAnAddressOutsideEveryModuleAndRunsOnce) {
  int onTheStack = 0;
  EXPECT_FALSE(os::pinModuleContaining(&onTheStack));
  pinModule();
  pinModule();  // the second call does nothing
}

}  // namespace
}  // namespace fx
