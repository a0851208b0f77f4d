#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "slices/setup.h"

namespace fx {

// The host programs whose Advanced Output files are read, in the order they are looked at.
inline constexpr const char* kHostFolders[] = {"Resolume Arena", "Resolume Avenue"};

// Largest file that is read; larger ones are skipped.
inline constexpr int64_t kMaxSetupFileBytes = 64 * 1024 * 1024;

// One file a scan looks at: the host's configuration in use or one of its saved presets.
struct PresetFile {
  std::string path;
  bool isCurrent = false;
  int host = 0;  // index into kHostFolders
};

// What a scan knows about one file. setup is empty when the file could not be read.
struct CacheEntry {
  int64_t modifiedTime = 0;
  int64_t size = 0;
  SetupPtr setup;
  bool isCurrent = false;
  int host = 0;
};

// Keyed by path, in byte order.
using SliceCache = std::map<std::string, CacheEntry>;

struct ScanResult {
  SliceCache cache;
  bool changed = false;
  std::vector<SetupPtr> setups;  // the list to publish; built only when changed
};

// The candidate files under a Documents folder, configuration in use first, per host.
std::vector<PresetFile> findPresetFiles(const std::string& documents);

// The preset name of a file: the name after the last '/' or '\' without its last 4 bytes
// (".xml") when it is longer than that.
std::string presetNameOf(const std::string& path);

// One scan: stats every candidate, reuses what oldCache knows about files whose time and size did
// not change, reads and parses the others. Touches nothing but the file system and its inputs.
// A file that cannot be read, or holds more than readLimit bytes by the time it is read, is cached
// without a setup. Only tests pass a lower limit, to make a read fail the way it does for a file
// that grew past the size limit after its status was taken.
// A file whose reading or parsing throws is logged once and cached without a setup; an exception
// outside any one file (the listing, the ordering) leaves the scan, and oldCache stays valid.
ScanResult scanSetups(const std::string& documents, const SliceCache& oldCache,
                      size_t readLimit = static_cast<size_t>(kMaxSetupFileBytes));

// The setups of a cache to offer, best first: those with slices, newest first and, at equal
// times, the configuration in use first. A configuration in use that is only a stub naming a
// preset of its host promotes that preset to be the one in use.
std::vector<SetupPtr> orderSetups(const SliceCache& cache);

}  // namespace fx
