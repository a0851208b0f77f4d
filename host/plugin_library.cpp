/*
 * Opens a plugin library and turns its single entry point into typed queries. After load() has
 * found the entry point and installed the log function, a query packs its argument with
 * callValue() or callPointer(), goes through call(), and reads the answer as a number, float bits
 * or a pointer. Failure answers mostly become nullopt, and texts are copied out of the plugin's
 * memory. parameter() combines the single queries, and parameters() repeats it over the reported
 * count. The destructor closes the library, so instances and raw plugin pointers must be finished
 * with by then.
 */
#include "host/plugin_library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "host/log_capture.h"

namespace fx::host {
namespace {

// Stops at the first NUL or at size, whichever comes first, so the field needs no terminator: "AB"
// followed by a NUL gives two characters, and four bytes without a NUL give all four.
std::string fixedField(const char* field, std::size_t size) {
  std::size_t length = 0;
  while (length < size && field[length] != '\0') ++length;
  return std::string(field, length);
}

void setError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

}  // namespace

// Reinterprets the bits instead of converting the number: 0x3F800000 becomes 1.0f, not
// 1065353216.0f. memcpy does this without breaking the aliasing rules, as a pointer cast would.
float floatFromBits(std::uint32_t bits) {
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::uint32_t bitsFromFloat(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The failure code matches only with a zero upper half. Integer results have an undefined upper
// half, so they must be tested with failed() on the low 32 bits instead.
bool PluginLibrary::failedPointer(const void* result) {
  return result == nullptr || reinterpret_cast<std::uintptr_t>(result) == ff::kFail;
}

std::unique_ptr<PluginLibrary> PluginLibrary::load(const std::string& path, std::string* error) {
  // dlopen's own text for a missing file is easy to misread as a missing dependency, so say it
  // plainly first. A bare name (neither '/' nor Windows' '\') is left to dlopen's search path.
  struct stat status {};
  // "plugins/a.so" goes through both checks below, while "a.so" skips them, since a stat in the
  // current folder says nothing about the search path.
  const bool isPath = path.find_first_of("/\\") != std::string::npos;
  if (isPath && ::stat(path.c_str(), &status) != 0) {
    setError(error, "cannot load plugin " + path + ": " + std::strerror(errno));
    return nullptr;
  }
  // isPath is tested again because status is filled only when the stat above ran.
  if (isPath && S_ISDIR(status.st_mode)) {
    setError(error, "cannot load plugin " + path + ": it is a folder, not a library");
    return nullptr;
  }
  // Drops any older error, so the text read below belongs to this dlopen.
  dlerror();
  // RTLD_NOW resolves functions at load time, so an unresolved one fails here and not in the
  // middle of a frame. RTLD_LOCAL keeps the plugin's symbols out of the lookup for libraries
  // loaded later.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    setError(error, "cannot load plugin " + path + ": " + (reason != nullptr ? reason : "dlopen failed"));
    return nullptr;
  }
  void* plugMain = dlsym(handle, "plugMain");
  if (plugMain == nullptr) {
    // No object owns the handle yet, so it is closed by hand; after construction the destructor
    // does it.
    dlclose(handle);
    setError(error, "cannot load plugin " + path + ": no plugMain symbol, so it is not an FFGL plugin");
    return nullptr;
  }
  void* setLog = dlsym(handle, "SetLogCallback");
  std::unique_ptr<PluginLibrary> library(new PluginLibrary(path, handle, reinterpret_cast<ff::PlugMainFn>(plugMain),
                                                           reinterpret_cast<ff::SetLogCallbackFn>(setLog)));
  // Installed before any plugMain call, so messages from the plugin's first call are captured.
  // Code that ran inside dlopen, such as static constructors, came earlier.
  library->setLogCallback(LogCapture::callback());
  return library;
}

PluginLibrary::PluginLibrary(std::string path, void* handle, ff::PlugMainFn plugMain,
                             ff::SetLogCallbackFn setLog)
    : path_(std::move(path)), handle_(handle), plugMain_(plugMain), setLogCallback_(setLog) {}

PluginLibrary::~PluginLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

void PluginLibrary::setLogCallback(ff::LogFn callback) const {
  if (setLogCallback_ != nullptr) setLogCallback_(callback);
}

// Every query here and every PluginInstance call ends in this one line.
ff::Mixed PluginLibrary::call(std::uint32_t code, ff::Mixed input, void* instance) const {
  return plugMain_(code, input, instance);
}

ff::Mixed PluginLibrary::callValue(std::uint32_t code, std::uint32_t value, void* instance) const {
  ff::Mixed input{};
  input.PointerValue = nullptr;  // clears all 8 bytes before the low half is written
  input.UIntValue = value;
  return call(code, input, instance);
}

// The cast also serves codes that write through the pointer: parameterRange() and parameterGroup()
// read their answers from the record or buffer they passed, so such an object must not itself be
// const.
ff::Mixed PluginLibrary::callPointer(std::uint32_t code, const void* pointer, void* instance) const {
  ff::Mixed input{};
  input.PointerValue = const_cast<void*>(pointer);
  return call(code, input, instance);
}

std::uint32_t PluginLibrary::callUInt(std::uint32_t code, std::uint32_t value, void* instance) const {
  return callValue(code, value, instance).UIntValue;
}

std::optional<PluginInfo> PluginLibrary::info() const {
  const auto* record = static_cast<const ff::PluginInfoStruct*>(callValue(ff::kGetInfo, 0).PointerValue);
  if (failedPointer(record)) return std::nullopt;
  PluginInfo info;
  info.apiMajor = record->APIMajorVersion;
  info.apiMinor = record->APIMinorVersion;
  info.uniqueId = fixedField(record->PluginUniqueID, sizeof record->PluginUniqueID);
  info.name = fixedField(record->PluginName, sizeof record->PluginName);
  info.type = record->PluginType;
  return info;
}

std::optional<ExtendedInfo> PluginLibrary::extendedInfo() const {
  const auto* record =
      static_cast<const ff::PluginExtendedInfoStruct*>(callValue(ff::kGetExtendedInfo, 0).PointerValue);
  if (failedPointer(record)) return std::nullopt;
  ExtendedInfo info;
  info.majorVersion = record->PluginMajorVersion;
  info.minorVersion = record->PluginMinorVersion;
  // Building a string from a null pointer is undefined, so the optional stays empty instead.
  if (record->Description != nullptr) info.description = record->Description;
  if (record->About != nullptr) info.about = record->About;
  info.extendedDataSize = record->FreeFrameExtendedDataSize;
  // Only the address is copied; the block remains the plugin's and must not be used after the
  // library is closed.
  info.extendedDataBlock = record->FreeFrameExtendedDataBlock;
  return info;
}

bool PluginLibrary::initialise() const { return callUInt(ff::kInitialiseV2, 0) == ff::kSuccess; }

bool PluginLibrary::deinitialise() const { return callUInt(ff::kDeinitialise, 0) == ff::kSuccess; }

std::uint32_t PluginLibrary::capability(std::uint32_t capabilityCode) const {
  return callUInt(ff::kGetPluginCaps, capabilityCode);
}

std::optional<int> PluginLibrary::parameterCount() const {
  const std::uint32_t count = callUInt(ff::kGetNumParameters, 0);
  // Anything above 1048576 counts as a failure, which keeps parameters() from looping over a
  // nonsense count and lets the value fit an int. elementCount() has the same limit.
  if (failed(count) || count > 1u << 20) return std::nullopt;
  return static_cast<int>(count);
}

std::optional<std::string> PluginLibrary::parameterName(int index) const {
  const auto* name =
      static_cast<const char*>(callValue(ff::kGetParameterName, static_cast<std::uint32_t>(index)).PointerValue);
  if (failedPointer(name)) return std::nullopt;
  // An API 2.1 plugin hands a 16-byte field that has no NUL when the name fills it: read no further.
  return fixedField(name, 16);
}

std::optional<std::uint32_t> PluginLibrary::parameterType(int index) const {
  const std::uint32_t type = callUInt(ff::kGetParameterType, static_cast<std::uint32_t>(index));
  if (failed(type)) return std::nullopt;
  return type;
}

std::optional<float> PluginLibrary::parameterDefault(int index) const {
  const std::uint32_t bits = callUInt(ff::kGetParameterDefault, static_cast<std::uint32_t>(index));
  if (failed(bits)) return std::nullopt;
  return floatFromBits(bits);
}

// Uses the same code as parameterDefault() but reads the answer as an address. Call it for text
// types only: a numeric parameter's float bits would be followed as a pointer.
std::optional<std::string> PluginLibrary::parameterDefaultText(int index) const {
  const auto* text =
      static_cast<const char*>(callValue(ff::kGetParameterDefault, static_cast<std::uint32_t>(index)).PointerValue);
  if (failedPointer(text)) return std::nullopt;
  return std::string(text);
}

std::optional<ParameterRange> PluginLibrary::parameterRange(int index) const {
  ff::GetRangeStruct query{};
  query.parameterNumber = static_cast<std::uint32_t>(index);
  // Preset, so a plugin that reports success without writing a range yields 0 to 1.
  query.range = {0.0f, 1.0f};
  if (callPointer(ff::kGetRange, &query).UIntValue != ff::kSuccess) return std::nullopt;
  return ParameterRange{query.range.min, query.range.max};
}

std::optional<int> PluginLibrary::elementCount(int index) const {
  const std::uint32_t count = callUInt(ff::kGetNumParameterElements, static_cast<std::uint32_t>(index));
  if (failed(count) || count > 1u << 20) return std::nullopt;
  return static_cast<int>(count);
}

std::optional<std::string> PluginLibrary::elementName(int index, int element) const {
  // A call has one input, so both indices travel in one record.
  const ff::IndexPairStruct query{static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(element)};
  const auto* name = static_cast<const char*>(callPointer(ff::kGetParameterElementName, &query).PointerValue);
  if (failedPointer(name)) return std::nullopt;
  // Reads to the NUL with no 16-byte limit, unlike parameterName(), so the name must be
  // terminated.
  return std::string(name);
}

std::optional<float> PluginLibrary::elementValue(int index, int element) const {
  const ff::IndexPairStruct query{static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(element)};
  const std::uint32_t bits = callPointer(ff::kGetParameterElementValue, &query).UIntValue;
  if (failed(bits)) return std::nullopt;
  return floatFromBits(bits);
}

std::optional<bool> PluginLibrary::parameterVisible(int index) const {
  // Failure has to be tested before the conversion below, because its all-ones value is nonzero
  // and would read as visible.
  const std::uint32_t answer = callUInt(ff::kGetParameterVisibility, static_cast<std::uint32_t>(index));
  if (failed(answer)) return std::nullopt;
  return answer != 0;
}

std::optional<std::string> PluginLibrary::parameterGroup(int index) const {
  // The plugin copies the group without a terminator: give it a zeroed buffer with room for one.
  char buffer[257] = {};
  ff::GetStringStruct query{};
  query.parameterNumber = static_cast<std::uint32_t>(index);
  query.stringBuffer.address = buffer;
  query.stringBuffer.maxToWrite = sizeof buffer - 1;
  if (callPointer(ff::kGetParamGroup, &query).UIntValue != ff::kSuccess) return std::nullopt;
  // The same 256 bytes that were offered to the plugin; a three-byte group is followed by the
  // buffer's zeros, so the scan stops at three.
  return fixedField(buffer, sizeof buffer - 1);
}

std::optional<ParameterInfo> PluginLibrary::parameter(int index) const {
  std::optional<std::string> name = parameterName(index);
  std::optional<std::uint32_t> type = parameterType(index);
  // Only name and type are required. The other answers fall back to defaults, so a plugin that
  // lacks those codes still yields a usable description.
  if (!name || !type) return std::nullopt;
  ParameterInfo info;
  info.index = index;
  info.name = *name;
  info.type = *type;
  // The type decides how the default is read, since the same code answers with float bits or with
  // a text pointer.
  if (info.isText()) {
    info.defaultText = parameterDefaultText(index).value_or("");
  } else {
    info.defaultValue = parameterDefault(index).value_or(0.0f);
  }
  info.range = parameterRange(index).value_or(ParameterRange{});
  info.elementCount = elementCount(index).value_or(0);
  if (info.type == ff::kTypeOption) {
    for (int e = 0; e < info.elementCount; ++e) {
      info.elementNames.push_back(elementName(index, e).value_or(""));
      // A missing value becomes the element's position, 2.0f for element 2. Pushing a placeholder
      // for each failed answer keeps names and values aligned by index.
      info.elementValues.push_back(elementValue(index, e).value_or(static_cast<float>(e)));
    }
  }
  info.group = parameterGroup(index).value_or("");
  info.visible = parameterVisible(index).value_or(true);
  return info;
}

std::vector<ParameterInfo> PluginLibrary::parameters() const {
  std::vector<ParameterInfo> all;
  const int count = parameterCount().value_or(0);
  for (int i = 0; i < count; ++i) {
    // Failed parameters are skipped without a gap: if 1 of 0, 1, 2 fails, the second entry has
    // index 2. Use the index field, not the position in the vector, when calling the plugin.
    if (std::optional<ParameterInfo> info = parameter(i)) all.push_back(std::move(*info));
  }
  return all;
}

}  // namespace fx::host
