#pragma once

// The Windows form of the <dlfcn.h> calls the headless host makes, so that the host loads the
// plugin DLL the way a Windows video host does (LoadLibrary, GetProcAddress, FreeLibrary) without a
// second copy of its loading code. Only on the Windows build's include path.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstring>
#include <string>

#define RTLD_LAZY 0x1
#define RTLD_NOW 0x2
#define RTLD_LOCAL 0x0
#define RTLD_GLOBAL 0x100

namespace fx::host::win {

inline std::string& lastLoadError() {
  static thread_local std::string text;
  return text;
}

inline void rememberLastError(const char* what) {
  const DWORD code = ::GetLastError();
  char message[512] = {};
  const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        code, 0, message, sizeof message, nullptr);
  std::string text = std::string(what) + " failed, error " + std::to_string(code);
  if (length > 0) text += ": " + std::string(message, length);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  lastLoadError() = text;
}

}  // namespace fx::host::win

inline void* dlopen(const char* path, int /*flags*/) {
  if (path == nullptr) return ::GetModuleHandleW(nullptr);
  // LoadLibraryExW with an altered search path wants backslashes; the host's paths may use '/'.
  std::string native(path);
  for (char& c : native) {
    if (c == '/') c = '\\';
  }
  const int needed = ::MultiByteToWideChar(CP_UTF8, 0, native.c_str(), -1, nullptr, 0);
  std::wstring wide(needed > 0 ? static_cast<size_t>(needed) : 1, L'\0');
  if (needed > 0) ::MultiByteToWideChar(CP_UTF8, 0, native.c_str(), -1, wide.data(), needed);
  HMODULE module = ::LoadLibraryExW(wide.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) fx::host::win::rememberLastError("LoadLibrary");
  return reinterpret_cast<void*>(module);
}

inline void* dlsym(void* handle, const char* name) {
  FARPROC function = ::GetProcAddress(reinterpret_cast<HMODULE>(handle), name);
  if (function == nullptr) fx::host::win::rememberLastError("GetProcAddress");
  void* address = nullptr;
  static_assert(sizeof address == sizeof function);
  std::memcpy(&address, &function, sizeof address);
  return address;
}

inline int dlclose(void* handle) { return ::FreeLibrary(reinterpret_cast<HMODULE>(handle)) ? 0 : -1; }

inline char* dlerror() {
  static thread_local std::string reported;
  std::string& pending = fx::host::win::lastLoadError();
  if (pending.empty()) return nullptr;
  reported.swap(pending);
  pending.clear();
  return reported.data();
}
