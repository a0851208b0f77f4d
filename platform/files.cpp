#include "platform/files.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/ascii.h"
#include "platform/os.h"

namespace fx {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

bool endsWithIgnoringAsciiCase(const std::string& name, const char* extension, size_t extensionLength) {
  if (name.size() < extensionLength) return false;
  const char* tail = name.data() + (name.size() - extensionLength);
  for (size_t i = 0; i < extensionLength; ++i) {
    if (lowerAscii(tail[i]) != lowerAscii(extension[i])) return false;
  }
  return true;
}

// Unsigned byte order; on a tie the shorter name first (what std::string's compare does for char
// traits, but spelled out because plain char may be signed).
bool byteLess(const std::string& a, const std::string& b) {
  const size_t common = std::min(a.size(), b.size());
  const int order = std::memcmp(a.data(), b.data(), common);
  if (order != 0) return order < 0;
  return a.size() < b.size();
}

}  // namespace

bool readFile(const std::string& path, std::string& out, size_t maxBytes) {
  out.clear();
  std::unique_ptr<std::FILE, FileCloser> file(openFile(path, "rb"));
  if (!file) return false;
  constexpr size_t kChunk = 65536;
  auto buffer = std::make_unique<char[]>(kChunk);
  for (;;) {
    const size_t got = std::fread(buffer.get(), 1, kChunk, file.get());
    // A read error ends the file like end-of-file does.
    if (got == 0) break;
    if (out.size() + got > maxBytes) return false;
    out.append(buffer.get(), got);
  }
  return true;
}

std::vector<std::string> listFiles(const std::string& folder, const char* extension) {
  const size_t extensionLength = extension ? std::strlen(extension) : 0;
  std::vector<std::string> kept;
  for (std::string& name : os::folderFileNames(folder)) {
    if (name.empty() || name[0] == '.') continue;
    if (extensionLength > 0 && !endsWithIgnoringAsciiCase(name, extension, extensionLength)) continue;
    kept.push_back(std::move(name));
  }
  std::sort(kept.begin(), kept.end(), byteLess);
  return kept;
}

}  // namespace fx
