#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fx::test {

// Test paths are UTF-8 with '/' between folders, as the program's own paths are UTF-8. A narrow
// string would reach std::filesystem in the system code page on Windows (and keep its '/'), so the
// conversions go through char8_t and the system's separator. On POSIX systems both are no-ops.
inline std::filesystem::path pathFromUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end())).make_preferred();
}

inline std::string utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// A real folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "korva-test") {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            (prefix + "-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string path() const { return utf8FromPath(path_); }
  std::string path(const std::string& relative) const { return utf8FromPath(path_ / pathFromUtf8(relative)); }

  // Writes (creating folders on the way) and returns the full path.
  std::string write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path file = path_ / pathFromUtf8(relative);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return utf8FromPath(file);
  }

  void makeFolder(const std::string& relative) const {
    std::filesystem::create_directories(path_ / pathFromUtf8(relative));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace fx::test
