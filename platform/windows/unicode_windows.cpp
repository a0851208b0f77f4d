// UTF-8 <-> UTF-16 with the system's own converter, so that names come out exactly as Windows
// itself would convert them (malformed input included).
#include <climits>

#include "platform/unicode.h"
#include "platform/windows/windows_api.h"

namespace fx {

std::wstring toWide(const std::string& text) {
  if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return {};
  const int length = static_cast<int>(text.size());
  const int needed = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  if (needed <= 0) return {};
  std::wstring wide(static_cast<size_t>(needed), L'\0');
  const int written = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), needed);
  wide.resize(written > 0 ? static_cast<size_t>(written) : 0);
  return wide;
}

std::string toUtf8(const wchar_t* text) {
  if (text == nullptr || text[0] == L'\0') return {};
  // The measured size counts the terminator.
  const int needed = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 1) return {};
  std::string utf8(static_cast<size_t>(needed), '\0');
  const int written = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), needed, nullptr, nullptr);
  if (written <= 0) return {};
  utf8.resize(static_cast<size_t>(written) - 1);
  return utf8;
}

}  // namespace fx
