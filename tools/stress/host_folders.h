#pragma once

#include <string>

namespace fx::stress {

// The host programs whose Advanced Output files the plugin reads.
inline constexpr const char* kArena = "Resolume Arena";
inline constexpr const char* kAvenue = "Resolume Avenue";

// Where a host keeps its Advanced Output presets and its configuration in use, under a Documents
// folder, as the plugin looks for them.
std::string presetFolder(const std::string& documents, const char* host = kArena);
std::string configurationFile(const std::string& documents, const char* host = kArena);

// A fresh home folder under the system's temporary folder, made the user's home for the plugin:
// HOME points at it and the XDG configuration folder is an empty one inside it, so the plugin's
// Documents folder is home/Documents. Set before the first plugin instance (its worker reads
// HOME from then on) and kept for the life of the process; the folder is removed on destruction.
class TemporaryHome {
 public:
  TemporaryHome();
  ~TemporaryHome();
  TemporaryHome(const TemporaryHome&) = delete;
  TemporaryHome& operator=(const TemporaryHome&) = delete;

  const std::string& home() const { return home_; }
  // Removes the folder now (also done on destruction), for a process that ends without unwinding.
  void remove();
  const std::string& documents() const { return documents_; }

 private:
  std::string home_;
  std::string documents_;
};

// Replaces a file's content in one step (written beside it, then renamed over it), so that a
// reader sees either the old or the new file, never a part.
void replaceFile(const std::string& path, const std::string& bytes);
// Writes a file in place (a reader may see any part of it).
void writeFile(const std::string& path, const std::string& bytes);
std::string readWholeFile(const std::string& path);

}  // namespace fx::stress
