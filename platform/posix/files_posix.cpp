// POSIX form of the file operations: UTF-8 paths go straight to the native API.
#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/os.h"

namespace fx {

std::FILE* openFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool fileStat(const std::string& path, int64_t& modifiedTime, int64_t& size) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return false;
  modifiedTime = static_cast<int64_t>(status.st_mtime);
  size = static_cast<int64_t>(status.st_size);
  return true;
}

namespace os {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

bool isDirectory(const std::string& folder, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return false;
  // The entry does not say (some file systems never do), or it is a link that may lead to a
  // folder: ask the file itself.
  struct stat status {};
  if (::stat(joinPath(folder, entry.d_name).c_str(), &status) != 0) return false;
  return S_ISDIR(status.st_mode);
}

}  // namespace

std::vector<std::string> folderFileNames(const std::string& folder) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (isDirectory(folder, *entry)) continue;
    names.emplace_back(entry->d_name);
  }
  return names;
}

}  // namespace os
}  // namespace fx
