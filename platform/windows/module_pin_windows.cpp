#include "platform/os.h"
#include "platform/windows/windows_api.h"

namespace fx::os {

bool pinModuleContaining(const void* address) {
  // FROM_ADDRESS: the module is the one holding this address; PIN: it stays loaded until the
  // process ends, whatever FreeLibrary calls the host makes later.
  constexpr DWORD kFlags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN;
  static_assert(kFlags == 5);
  HMODULE module = nullptr;
  return ::GetModuleHandleExW(kFlags, static_cast<LPCWSTR>(address), &module) != 0 && module != nullptr;
}

}  // namespace fx::os
