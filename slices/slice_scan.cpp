#include "slices/slice_scan.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/logging.h"
#include "slices/setup_parser.h"

namespace fx {

std::vector<PresetFile> findPresetFiles(const std::string& documents) {
  std::vector<PresetFile> files;
  for (int host = 0; host < static_cast<int>(std::size(kHostFolders)); ++host) {
    const std::string hostDir = joinPath(documents, kHostFolders[host]);
    files.push_back({joinPath(joinPath(hostDir, "Preferences"), "AdvancedOutput.xml"), true, host});
    const std::string presetDir = joinPath(joinPath(hostDir, "Presets"), "Advanced Output");
    for (const std::string& name : listFiles(presetDir, ".xml")) {
      files.push_back({joinPath(presetDir, name), false, host});
    }
  }
  return files;
}

std::string presetNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() > 4) name.resize(name.size() - 4);
  return name;
}

namespace {

// A file as seen in the folder, without a setup: what is kept for one that cannot be read.
CacheEntry unreadEntry(const PresetFile& file, int64_t modifiedTime, int64_t size) {
  return CacheEntry{modifiedTime, size, nullptr, file.isCurrent, file.host};
}

CacheEntry readEntry(const PresetFile& file, int64_t modifiedTime, int64_t size, size_t readLimit) {
  CacheEntry entry = unreadEntry(file, modifiedTime, size);
  std::string text;
  if (!readFile(file.path, text, readLimit)) return entry;
  std::shared_ptr<Setup> setup = parseSetup(text, presetNameOf(file.path));
  setup->path = file.path;
  setup->isCurrent = file.isCurrent;
  setup->modifiedTime = modifiedTime;
  entry.setup = std::move(setup);
  return entry;
}

// Reading and parsing a file allocate as much as the file demands, so the system may refuse
// (std::bad_alloc); nothing else should throw, but whatever does must not end the worker thread and
// with it the host. The file is kept as unreadable, like one that cannot be read at all, so it is
// not tried again (and not logged again) until its time or size changes.
CacheEntry readEntryOrSkip(const PresetFile& file, int64_t modifiedTime, int64_t size, size_t readLimit) {
  try {
    return readEntry(file, modifiedTime, size, readLimit);
  } catch (const std::exception& error) {
    logMessage("KORVA setup file '%s' skipped: %s", file.path.c_str(), error.what());
  } catch (...) {
    logMessage("KORVA setup file '%s' skipped: unknown error", file.path.c_str());
  }
  return unreadEntry(file, modifiedTime, size);
}

// The preset of that host with that name, if it was read.
const CacheEntry* findPreset(const SliceCache& cache, int host, const std::string& name) {
  for (const auto& [path, entry] : cache) {
    if (!entry.isCurrent && entry.host == host && entry.setup && entry.setup->name == name) return &entry;
  }
  return nullptr;
}

}  // namespace

ScanResult scanSetups(const std::string& documents, const SliceCache& oldCache, size_t readLimit) {
  ScanResult result;
  for (const PresetFile& file : findPresetFiles(documents)) {
    int64_t modifiedTime = 0;
    int64_t size = 0;
    if (!fileStat(file.path, modifiedTime, size)) continue;
    if (size <= 0 || size > kMaxSetupFileBytes) continue;
    const auto old = oldCache.find(file.path);
    if (old != oldCache.end() && old->second.modifiedTime == modifiedTime && old->second.size == size) {
      result.cache.insert(*old);
      continue;
    }
    result.cache[file.path] = readEntryOrSkip(file, modifiedTime, size, readLimit);
    result.changed = true;
  }
  // A file that disappeared, or was skipped this time, changes the list as well.
  if (result.cache.size() != oldCache.size()) result.changed = true;
  if (result.changed) result.setups = orderSetups(result.cache);
  return result;
}

std::vector<SetupPtr> orderSetups(const SliceCache& cache) {
  std::vector<SetupPtr> list;
  for (const auto& [path, entry] : cache) {
    if (entry.setup && !entry.setup->slices.empty()) list.push_back(entry.setup);
  }
  // Current hosts keep only a stub naming the preset in use as their configuration; without this
  // the preset saved last, not the one in use, would win.
  for (const auto& [path, stub] : cache) {
    if (!stub.isCurrent || !stub.setup || !stub.setup->slices.empty() || stub.setup->presetFile.empty()) {
      continue;
    }
    const CacheEntry* preset = findPreset(cache, stub.host, stub.setup->presetFile);
    if (!preset) continue;
    const auto found = std::find(list.begin(), list.end(), preset->setup);
    if (found == list.end()) continue;
    auto inUse = std::make_shared<Setup>(*preset->setup);
    inUse->isCurrent = true;
    // The host rewrites the stub when the user switches presets, so the stub's time counts too.
    inUse->modifiedTime = std::max(preset->setup->modifiedTime, stub.setup->modifiedTime);
    *found = std::move(inUse);
  }
  std::stable_sort(list.begin(), list.end(), [](const SetupPtr& a, const SetupPtr& b) {
    if (a->modifiedTime != b->modifiedTime) return a->modifiedTime > b->modifiedTime;
    return a->isCurrent && !b->isCurrent;
  });
  return list;
}

}  // namespace fx
