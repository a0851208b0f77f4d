/*
 * Builds the host's folder paths, moves the process's home to a new temporary folder, and reads
 * and writes whole files as raw bytes. The one-step replacement runs through the in-place write
 * under a neighbouring name, so both create absent parent folders first.
 */
#include "tools/stress/host_folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fx::stress {

namespace fs = std::filesystem;

std::string presetFolder(const std::string& documents, const char* host) {
  return (fs::path(documents) / host / "Presets" / "Advanced Output").string();
}

std::string configurationFile(const std::string& documents, const char* host) {
  return (fs::path(documents) / host / "Preferences" / "AdvancedOutput.xml").string();
}

TemporaryHome::TemporaryHome() {
  std::random_device random;
  // The process id and a random number keep the folders of runs going on side by side apart.
  const fs::path home = fs::temp_directory_path() / ("korva-stress-" + std::to_string(::getpid()) + "-" +
                                                     std::to_string(random()));
  fs::create_directories(home / "Documents");
  fs::create_directories(home / "config");
  home_ = home.string();
  documents_ = (home / "Documents").string();
  ::setenv("HOME", home_.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
}

TemporaryHome::~TemporaryHome() { remove(); }

void TemporaryHome::remove() {
  // With an error code the removal reports failure without throwing, which a destructor needs, and
  // a second call finds nothing left to do.
  std::error_code ignored;
  fs::remove_all(home_, ignored);
}

void writeFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void replaceFile(const std::string& path, const std::string& bytes) {
  // Not ".xml", so the plugin never lists the half-written file.
  const std::string partial = path + ".part";
  writeFile(partial, bytes);
  std::error_code error;
  // Both names lie in one folder, so the rename stays within one file system. When it fails, the
  // old content stays in place and the partial file remains.
  fs::rename(partial, path, error);
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace fx::stress
