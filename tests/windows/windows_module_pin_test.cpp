// Pinning on Windows: after fx::pinModule a DLL stays mapped when its last FreeLibrary returns, so
// a thread still running its code does not crash the host. A probe DLL that pins itself on request
// shows the difference against an unpinned load.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/windows/windows_test_support.h"

namespace {

std::wstring probePath() {
  std::wstring path = fx::toWide(KORVA_PIN_PROBE_PATH);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

template <typename Function>
Function probeFunction(HMODULE module, const char* name) {
  FARPROC address = ::GetProcAddress(module, name);
  Function function = nullptr;
  static_assert(sizeof function == sizeof address);
  std::memcpy(&function, &address, sizeof function);
  return function;
}

bool probeLoaded() {
  HMODULE module = nullptr;
  return ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, probePath().c_str(), &module) != 0;
}

// One test, in order: the unpinned load must come first, since a pin lasts until the process ends.
TEST(WindowsModulePin, APinnedDllOutlivesItsLastFreeLibrary) {
  HMODULE module = ::LoadLibraryW(probePath().c_str());
  ASSERT_NE(module, nullptr) << "cannot load " << KORVA_PIN_PROBE_PATH;
  ASSERT_TRUE(probeLoaded());
  ASSERT_TRUE(::FreeLibrary(module));
  EXPECT_FALSE(probeLoaded()) << "an unpinned DLL is unloaded by its last FreeLibrary";

  module = ::LoadLibraryW(probePath().c_str());
  ASSERT_NE(module, nullptr);
  auto pin = probeFunction<void (*)()>(module, "korvaProbePin");
  auto answer = probeFunction<int (*)()>(module, "korvaProbeAnswer");
  ASSERT_NE(pin, nullptr);
  ASSERT_NE(answer, nullptr);
  pin();
  pin();  // only the first call in a process does anything; a second one is harmless
  ASSERT_TRUE(::FreeLibrary(module));
  EXPECT_TRUE(probeLoaded()) << "the pinned DLL was unloaded";
  // Its code is still there to run.
  EXPECT_EQ(answer(), 42);
}

}  // namespace
