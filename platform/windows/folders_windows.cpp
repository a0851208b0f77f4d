// Windows form of the user folders: the shell's known folders.
#include "platform/folders.h"
#include "platform/os.h"
#include "platform/unicode.h"
#include "platform/windows/windows_api.h"

// The known-folder GUIDs are defined here rather than taken from an import library.
#include <initguid.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

namespace fx {

namespace {

std::string knownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  const HRESULT result = ::SHGetKnownFolderPath(id, 0, nullptr, &path);
  std::string folder;
  if (SUCCEEDED(result)) folder = toUtf8(path);
  // The call may hand out a buffer even when it fails; it is the caller's to free either way.
  if (path != nullptr) ::CoTaskMemFree(path);
  return folder;
}

}  // namespace

std::string profileFolder() { return knownFolder(FOLDERID_Profile); }

namespace os {

std::string systemDocumentsFolder() { return knownFolder(FOLDERID_Documents); }

}  // namespace os
}  // namespace fx
