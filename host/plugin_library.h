#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ffgl_abi.h"

namespace fx::host {

struct PluginInfo {
  std::uint32_t apiMajor = 0;
  std::uint32_t apiMinor = 0;
  std::string uniqueId;  // the 4 bytes of the ID field, cut at a NUL if one is there
  std::string name;      // the 16-byte name field, cut at the first NUL or after 16 bytes
  std::uint32_t type = 0;
};

struct ExtendedInfo {
  std::uint32_t majorVersion = 0;
  std::uint32_t minorVersion = 0;
  std::optional<std::string> description;  // absent when the plugin gives a null pointer
  std::optional<std::string> about;
  std::uint32_t extendedDataSize = 0;
  const void* extendedDataBlock = nullptr;
};

struct ParameterRange {
  float min = 0.0f;
  float max = 1.0f;
};

// Everything a host reads about one parameter through the metadata codes.
struct ParameterInfo {
  int index = 0;
  std::string name;
  std::uint32_t type = 0;
  float defaultValue = 0.0f;    // numeric types
  std::string defaultText;      // text and file types
  ParameterRange range;
  int elementCount = 0;
  std::vector<std::string> elementNames;  // option types
  std::vector<float> elementValues;
  std::string group;
  bool visible = true;
  bool isText() const { return ff::isTextType(type); }
};

// A plugin library as a video host loads it: dlopen, then plugMain (required) and SetLogCallback
// (optional, handed LogCapture's callback). Every typed helper goes through plugMain only.
class PluginLibrary {
 public:
  // Null and a reason in *error (missing file, not a shared library, no plugMain) on failure.
  static std::unique_ptr<PluginLibrary> load(const std::string& path, std::string* error);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  const std::string& path() const { return path_; }
  bool hasSetLogCallback() const { return setLogCallback_ != nullptr; }
  // Hands the plugin another log function (null allowed); load() installs LogCapture's.
  void setLogCallback(ff::LogFn callback) const;

  // The raw call. Integer and float results live in the low 32 bits (the upper half is undefined).
  ff::Mixed call(std::uint32_t code, ff::Mixed input, void* instance = nullptr) const;
  ff::Mixed callValue(std::uint32_t code, std::uint32_t value, void* instance = nullptr) const;
  ff::Mixed callPointer(std::uint32_t code, const void* pointer, void* instance = nullptr) const;
  // A 32-bit result of a code: FF_SUCCESS, FF_FAIL, a count or float bits.
  std::uint32_t callUInt(std::uint32_t code, std::uint32_t value, void* instance = nullptr) const;

  // Codes 0 and 13: the records copied out.
  std::optional<PluginInfo> info() const;
  std::optional<ExtendedInfo> extendedInfo() const;
  // Codes 34 and 2.
  bool initialise() const;
  bool deinitialise() const;
  // Code 10: the raw answer (FF_TRUE/FF_FALSE, an input count, or FF_FAIL).
  std::uint32_t capability(std::uint32_t capabilityCode) const;

  // Parameter metadata; nullopt when the plugin answers with failure.
  std::optional<int> parameterCount() const;                            // 4
  std::optional<std::string> parameterName(int index) const;            // 5
  std::optional<std::uint32_t> parameterType(int index) const;          // 15
  std::optional<float> parameterDefault(int index) const;               // 6, numeric types
  std::optional<std::string> parameterDefaultText(int index) const;     // 6, text and file types
  std::optional<ParameterRange> parameterRange(int index) const;        // 41
  std::optional<int> elementCount(int index) const;                     // 31
  std::optional<std::string> elementName(int index, int element) const; // 35
  std::optional<float> elementValue(int index, int element) const;      // 36
  std::optional<bool> parameterVisible(int index) const;                // 45
  std::optional<std::string> parameterGroup(int index) const;           // 50
  // All of the above for one parameter, or every parameter; nullopt if a required answer fails.
  std::optional<ParameterInfo> parameter(int index) const;
  std::vector<ParameterInfo> parameters() const;

  // True for an all-ones 32-bit result, or a pointer result that is null or (void*)FF_FAIL.
  static bool failed(std::uint32_t result) { return result == ff::kFail; }
  static bool failedPointer(const void* result);

 private:
  PluginLibrary(std::string path, void* handle, ff::PlugMainFn plugMain, ff::SetLogCallbackFn setLog);

  std::string path_;
  void* handle_ = nullptr;
  ff::PlugMainFn plugMain_ = nullptr;
  ff::SetLogCallbackFn setLogCallback_ = nullptr;
};

float floatFromBits(std::uint32_t bits);
std::uint32_t bitsFromFloat(float value);

}  // namespace fx::host
