#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/unicode.h"

namespace fx::test {

// A fresh folder under the system's temporary folder, reached and removed through wide-character
// paths only, so nothing in it depends on the process code page.
class WideTempFolder {
 public:
  WideTempFolder() {
    wchar_t base[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH, base);
    std::random_device random;
    path_ = std::filesystem::path(base) / (L"korva-win-" + std::to_wstring(random()));
    std::filesystem::create_directories(path_);
  }
  ~WideTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  WideTempFolder(const WideTempFolder&) = delete;
  WideTempFolder& operator=(const WideTempFolder&) = delete;

  // The folder as the program sees it: UTF-8 with Windows separators.
  std::string utf8() const { return toUtf8(path_.c_str()); }
  const std::filesystem::path& wide() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Creates every missing folder of a UTF-8 path with the wide-character API.
inline bool makeFolders(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(toWide(folder)), error);
  return !error;
}

// Writes a file through the program's own UTF-8 open.
inline bool writeFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = openFile(path, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

inline bool wideFileExists(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace fx::test
