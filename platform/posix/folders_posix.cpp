// POSIX form of the user folders: $HOME (else the password database) and the XDG documents folder.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/os.h"
#include "platform/posix/xdg_user_dirs.h"

namespace fx {

std::string profileFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  long bufferSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  if (bufferSize <= 0) bufferSize = 16384;
  std::vector<char> buffer(static_cast<size_t>(bufferSize));
  passwd entry {};
  passwd* result = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result ||
      !result->pw_dir) {
    return "";
  }
  return result->pw_dir;
}

namespace os {

std::string systemDocumentsFolder() {
  const std::string home = profileFolder();
  std::string configFolder;
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  // The XDG rules ignore a relative XDG_CONFIG_HOME.
  if (configHome && configHome[0] == '/') {
    configFolder = configHome;
  } else if (!home.empty()) {
    configFolder = joinPath(home, ".config");
  } else {
    return "";
  }
  std::string text;
  if (!readFile(joinPath(configFolder, "user-dirs.dirs"), text, 1 << 20)) return "";
  return xdgDocumentsFromText(text, home);
}

}  // namespace os
}  // namespace fx
