/*
 * Quotes an argument in one pass, holding back each run of backslashes until what follows decides
 * its length.
 */
#ifdef _WIN32

#include "tools/windows_command_line.h"

#include <cstddef>
#include <filesystem>

namespace fx::tools {

std::wstring quoteWindowsArgument(const std::string& argument) {
  const std::wstring text = std::filesystem::path(argument).wstring();
  std::wstring result = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : text) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // One backslash before a quote becomes three; before other characters the run stays unchanged.
    result.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    result.push_back(c);
  }
  result.append(backslashes * 2, L'\\');
  result.push_back(L'"');
  return result;
}

}  // namespace fx::tools

#endif  // _WIN32
