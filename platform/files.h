#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace fx {

// Opens a file named by a UTF-8 path with a stdio mode ("rb", ...); null on failure.
std::FILE* openFile(const std::string& path, const char* mode);

// Modification time (seconds since 1970 UTC) and size of a file. On failure returns false and
// leaves both outputs as they were.
bool fileStat(const std::string& path, int64_t& modifiedTime, int64_t& size);

// Reads a whole file in binary. Fails when it cannot be opened or holds more than maxBytes bytes;
// the output is emptied first and keeps what was read before a failure.
bool readFile(const std::string& path, std::string& out, size_t maxBytes);

// Names (without the folder) of the files in a folder: directories and names starting with '.'
// are skipped; with a non-empty extension only names ending in it, compared case-insensitively
// for ASCII, are kept. Sorted by plain byte order. Empty when the folder cannot be listed.
std::vector<std::string> listFiles(const std::string& folder, const char* extension);

}  // namespace fx
