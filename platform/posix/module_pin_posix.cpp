#include <dlfcn.h>

#include "platform/os.h"

namespace fx::os {

bool pinModuleContaining(const void* address) {
  Dl_info info {};
  if (::dladdr(address, &info) == 0 || !info.dli_fname || !info.dli_fname[0]) return false;
  // Opening the already loaded library again with RTLD_NODELETE marks it never to be unloaded;
  // the handle is deliberately never closed.
  void* handle = ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  return handle != nullptr;
}

}  // namespace fx::os
