/*
 * Finds the documents folder in the text of a user-dirs.dirs file without running a shell. Each
 * line is trimmed, matched against the key, unquoted and has a leading $HOME expanded; a line that
 * fails a step is passed over. The result is an absolute path other than the home folder, or "".
 */
#include "platform/posix/xdg_user_dirs.h"

#include <sstream>

namespace fx::os {

namespace {

std::string trimSpaces(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t' || text[begin] == '\r')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
  return text.substr(begin, end - begin);
}

// The file is written as shell assignments: a double-quoted value with backslash escapes.
bool unquote(const std::string& value, std::string& out) {
  if (value.size() < 2 || value.front() != '"') return false;
  out.clear();
  for (size_t i = 1; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '"') return true;
    // The escaped character is taken as it is, so \" adds a quote instead of ending the value.
    if (c == '\\' && i + 1 < value.size()) {
      out += value[++i];
      continue;
    }
    out += c;
  }
  // No closing quote: the value is rejected, though `out` already holds its text.
  return false;
}

std::string expandHome(const std::string& value, const std::string& home) {
  const std::string prefix = "$HOME";
  if (value.compare(0, prefix.size(), prefix) != 0) return value;
  const std::string rest = value.substr(prefix.size());
  if (!rest.empty() && rest[0] != '/') return value;  // "$HOMEX" is not $HOME
  return home + rest;
}

bool isHomeItself(const std::string& path, const std::string& home) {
  // Trailing slashes are ignored, but a lone "/" is kept.
  std::string stripped = path;
  while (stripped.size() > 1 && stripped.back() == '/') stripped.pop_back();
  std::string strippedHome = home;
  while (strippedHome.size() > 1 && strippedHome.back() == '/') strippedHome.pop_back();
  return stripped == strippedHome;
}

}  // namespace

std::string xdgDocumentsFromText(const std::string& text, const std::string& home) {
  std::istringstream lines(text);
  std::string line;
  std::string found;
  const std::string key = "XDG_DOCUMENTS_DIR";
  while (std::getline(lines, line)) {
    line = trimSpaces(line);
    if (line.empty() || line[0] == '#') continue;
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string rest = trimSpaces(line.substr(key.size()));
    // Also turns away longer names that merely begin with the key, such as XDG_DOCUMENTS_DIR_OLD.
    if (rest.empty() || rest[0] != '=') continue;
    std::string value;
    if (!unquote(trimSpaces(rest.substr(1)), value)) continue;
    found = expandHome(value, home);  // the last assignment wins, as in a shell
  }
  // With home "/home/a", the value "$HOME/" expands to "/home/a/", counts as home itself and gives
  // "".
  if (found.empty() || found[0] != '/' || isHomeItself(found, home)) return "";
  return found;
}

}  // namespace fx::os
