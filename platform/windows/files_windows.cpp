// Windows form of the file operations: UTF-8 paths become UTF-16 only for the system call, and
// names the system returns are turned back into UTF-8 at once.
#include <sys/stat.h>
#include <sys/types.h>
#include <wchar.h>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/os.h"
#include "platform/unicode.h"
#include "platform/windows/windows_api.h"

namespace fx {

std::FILE* openFile(const std::string& path, const char* mode) {
  if (mode == nullptr) return nullptr;
  return ::_wfopen(toWide(path).c_str(), toWide(mode).c_str());
}

bool fileStat(const std::string& path, int64_t& modifiedTime, int64_t& size) {
  struct _stat64 status {};
  if (::_wstat64(toWide(path).c_str(), &status) != 0) return false;
  modifiedTime = static_cast<int64_t>(status.st_mtime);
  size = static_cast<int64_t>(status.st_size);
  return true;
}

namespace os {

std::vector<std::string> folderFileNames(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry {};
  const HANDLE search = ::FindFirstFileW(toWide(joinPath(folder, "*")).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    names.push_back(toUtf8(entry.cFileName));
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  return names;
}

}  // namespace os
}  // namespace fx
