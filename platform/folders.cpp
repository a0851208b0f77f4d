/*
 * Joins path parts and picks the Documents folder, asking the system first and then building on
 * the profile folder.
 */
#include "platform/folders.h"

#include "platform/os.h"

namespace fx {

std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  if (last == '/' || last == '\\') return folder + name;
  std::string joined;
  joined.reserve(folder.size() + 1 + name.size());
  joined += folder;
  joined += kPathSeparator;
  joined += name;
  return joined;
}

std::string documentsFolder() {
  std::string folder = os::systemDocumentsFolder();
  if (!folder.empty()) return folder;
  // An empty profile folder leaves the relative path "Documents".
  return joinPath(profileFolder(), "Documents");
}

}  // namespace fx
