/*
 * Finds files that belong to the running program by the program's own location, not the working
 * directory. The lookups build on programFolder(), whose empty result means that the location is
 * unknown.
 */
#include "tools/program_folder.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace fx::tools {

std::filesystem::path programFolder() {
#ifdef _WIN32
  std::wstring program(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
  // A length equal to the buffer size means a truncated path, so it counts as failure.
  if (length == 0 || length >= program.size()) return {};
  program.resize(length);
  return std::filesystem::path(program).parent_path();
#else
  std::error_code code;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", code);
  return code ? std::filesystem::path() : program.parent_path();
#endif
}

std::filesystem::path findProgramPart(const std::string& name) {
  const std::filesystem::path folder = programFolder();
  if (folder.empty()) return {};
  // The program's folder wins over its parent: /opt/fx/bin is tried before /opt/fx.
  for (const std::filesystem::path& candidate : {folder / name, folder.parent_path() / name}) {
    std::error_code code;
    if (std::filesystem::is_regular_file(candidate, code)) return candidate;
  }
  return {};
}

std::string programPartFolders() {
  const std::filesystem::path folder = programFolder();
  return folder.string() + " (beside the program) or " + folder.parent_path().string();
}

}  // namespace fx::tools
