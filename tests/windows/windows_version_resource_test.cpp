// What Windows shows under a file's Properties, Details: the plugin DLL and the render tool carry a
// version resource whose version, product name and (for the DLL) description are the ones the plugin
// gives a host through plugMain.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ffgl_abi.h"
#include "host/plugin_library.h"
#include "tests/support/paths.h"
#include "tests/windows/windows_test_support.h"

namespace {

namespace ff = fx::host::ff;

// The numbers are copied out of the fixed part of the resource, while strings are looked up on
// demand in block, which therefore has to stay filled as long as text() is used.
struct VersionResource {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t patch = 0;
  std::uint32_t fileType = 0;
  std::vector<std::uint8_t> block;

  // A string of the U.S. English, Unicode table; empty when absent.
  std::string text(const wchar_t* name) const {
    // For L"ProductName" the key is \StringFileInfo\040904B0\ProductName.
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    void* value = nullptr;
    UINT length = 0;
    // On success value points into block and is not owned here; the conversion below copies the
    // text out.
    if (!::VerQueryValueW(block.data(), key.c_str(), &value, &length) || length == 0) return "";
    return fx::toUtf8(static_cast<const wchar_t*>(value));
  }
};

// Gives nullopt when the file has no readable version resource, and also when its file and product
// versions differ.
std::optional<VersionResource> readVersionResource(const std::string& path) {
  const std::wstring wide = fx::toWide(path);
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(wide.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  VersionResource resource;
  resource.block.resize(size);
  if (!::GetFileVersionInfoW(wide.c_str(), 0, size, resource.block.data())) return std::nullopt;
  void* fixed = nullptr;
  UINT length = 0;
  // The key "\" selects the fixed, binary part. The length is checked before the cast so that a
  // short block is not read as a full VS_FIXEDFILEINFO.
  if (!::VerQueryValueW(resource.block.data(), L"\\", &fixed, &length) || length < sizeof(VS_FIXEDFILEINFO)) {
    return std::nullopt;
  }
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
  // Once both versions are known to be equal, the caller needs to compare only one set of numbers.
  if (info->dwProductVersionMS != info->dwFileVersionMS || info->dwProductVersionLS != info->dwFileVersionLS) {
    return std::nullopt;
  }
  // Each DWORD packs two 16-bit parts. Version 1.4.2 is stored as MS 0x00010004 and LS 0x00020000;
  // the low word of LS is not read.
  resource.major = HIWORD(info->dwFileVersionMS);
  resource.minor = LOWORD(info->dwFileVersionMS);
  resource.patch = HIWORD(info->dwFileVersionLS);
  resource.fileType = info->dwFileType;
  return resource;
}

TEST(WindowsVersionResource, DllAndToolCarryThePluginsVersionNameAndDescription) {
  std::string error;
  std::unique_ptr<fx::host::PluginLibrary> library = fx::host::PluginLibrary::load(fx::test::pluginPath(), &error);
  ASSERT_NE(library, nullptr) << error;
  const auto* record = static_cast<const ff::PluginInfoStruct*>(library->callValue(ff::kGetInfo, 0).PointerValue);
  ASSERT_FALSE(fx::host::PluginLibrary::failedPointer(record));
  // PluginName is a fixed-size array that may be filled without a terminating zero, so strnlen
  // bounds the length.
  const std::string name(record->PluginName, strnlen(record->PluginName, sizeof record->PluginName));
  const auto extended = library->extendedInfo();
  ASSERT_TRUE(extended.has_value() && extended->description.has_value());

  // The library stays loaded through the loop, and the expected texts are already copied into
  // strings.
  const struct {
    std::string path;
    std::uint32_t fileType;
    std::string description;  // empty: any text
  } files[] = {{fx::test::pluginPath(), VFT_DLL, *extended->description}, {KORVA_RENDER_TOOL, VFT_APP, ""}};
  for (const auto& file : files) {
    const std::optional<VersionResource> resource = readVersionResource(file.path);
    ASSERT_TRUE(resource.has_value()) << file.path << " has no version resource";
    EXPECT_EQ(resource->major, extended->majorVersion) << file.path;
    EXPECT_EQ(resource->minor, extended->minorVersion) << file.path;
    EXPECT_EQ(resource->fileType, file.fileType) << file.path;
    // The plugin supplies the expected major and minor numbers. The patch number comes from the
    // fixed part, so for it this only proves that the binary and the text versions agree.
    const std::string version = std::to_string(resource->major) + "." + std::to_string(resource->minor) + "." +
                                std::to_string(resource->patch);
    EXPECT_EQ(resource->text(L"FileVersion"), version) << file.path;
    EXPECT_EQ(resource->text(L"ProductVersion"), version) << file.path;
    EXPECT_EQ(resource->text(L"ProductName"), name) << file.path;
    const std::string fileName = std::filesystem::path(file.path).filename().string();
    EXPECT_EQ(resource->text(L"OriginalFilename"), fileName) << file.path;
    // The tool has a description of its own, which only has to mention the plugin's name.
    if (file.description.empty()) {
      EXPECT_NE(resource->text(L"FileDescription").find(name), std::string::npos) << file.path;
    } else {
      EXPECT_EQ(resource->text(L"FileDescription"), file.description) << file.path;
    }
  }
}

}  // namespace
