// The built library as a host finds it: its dynamic symbols, how it is linked, its registration
// record and its answers to every function code without an instance.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "host/plugin_library.h"
#include "tests/support/paths.h"

namespace {

using namespace fx::host;

// The ELF tools read the Linux library; the Windows DLL's import and export tables are checked by
// scripts/check-windows-dll in the Windows build.
#if !defined(_WIN32)
std::string run(const std::string& command) {
  // Gathers what the command writes to standard output until end of file. A pipe that can't be
  // opened gives an empty string, and the exit status is not reported. Callers append 2>&1 so that
  // a tool's error text shows up in their failure messages.
  std::string output;
  // pclose as the deleter closes the pipe on either return; unique_ptr skips the deleter when
  // popen returned null.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return output;
  std::array<char, 4096> chunk{};
  size_t read = 0;
  while ((read = std::fread(chunk.data(), 1, chunk.size(), pipe.get())) > 0) output.append(chunk.data(), read);
  return output;
}
#endif

// Gives each test a library of its own, unloaded when the test ends. EXPECT is used because
// gtest's ASSERT macros return without a value and can't be used in a function that returns one;
// callers therefore assert on the pointer again before using it.
std::unique_ptr<PluginLibrary> loadPlugin() {
  std::string error;
  std::unique_ptr<PluginLibrary> library = PluginLibrary::load(fx::test::pluginPath(), &error);
  EXPECT_NE(library, nullptr) << error;
  return library;
}

#if !defined(_WIN32)
TEST(PluginLibraryFile, ExportsExactlyPlugMainAndSetLogCallback) {
  // -D with --defined-only lists the dynamic symbols the library provides itself, leaving out
  // those it imports.
  const std::string symbols = run("nm -D --defined-only '" + fx::test::pluginPath() + "' 2>&1");
  std::set<std::string> names;
  std::istringstream lines(symbols);
  std::string line;
  while (std::getline(lines, line)) {
    // nm prints address, type letter and name, so the name is what follows the last space:
    // "0000000000001139 T plugMain" gives "plugMain". Lines without a space are skipped.
    const size_t space = line.find_last_of(' ');
    if (space != std::string::npos) names.insert(line.substr(space + 1));
  }
  // Set equality fails on an extra export as well as on a missing one.
  EXPECT_EQ(names, (std::set<std::string>{"SetLogCallback", "plugMain"})) << symbols;
}

TEST(PluginLibraryFile, CarriesItsOwnCppRuntimeAndStaysLoaded) {
  // readelf -d prints the dynamic section, where shared libraries needed at load time are named.
  // The two runtimes must not appear there. NODELETE is the flag that keeps a library mapped after
  // dlclose; requiring it also makes the test fail when readelf gives no useful output.
  const std::string dynamic = run("readelf -d '" + fx::test::pluginPath() + "' 2>&1");
  EXPECT_EQ(dynamic.find("libstdc++"), std::string::npos) << dynamic;
  EXPECT_EQ(dynamic.find("libgcc_s"), std::string::npos) << dynamic;
  EXPECT_NE(dynamic.find("NODELETE"), std::string::npos) << dynamic;
}
#endif

TEST(Registration, InfoRecordsAsAHostReadsThem) {
  std::unique_ptr<PluginLibrary> library = loadPlugin();
  ASSERT_NE(library, nullptr);
  const auto* record = static_cast<const ff::PluginInfoStruct*>(library->callValue(ff::kGetInfo, 0).PointerValue);
  ASSERT_FALSE(PluginLibrary::failedPointer(record));
  EXPECT_EQ(record->APIMajorVersion, 2u);
  EXPECT_EQ(record->APIMinorVersion, 1u);
  // memcmp looks at exactly four bytes, so the id needs no terminating zero.
  EXPECT_EQ(std::memcmp(record->PluginUniqueID, "ZV3K", 4), 0);
  // The whole 16-byte field: the name, then zeros.
  const char expectedName[16] = {'K', 'O', 'R', 'V', 'A', ' ', 'R', 'i', 'm', 'f', 'l', 'a', 'r', 'e', 0, 0};
  EXPECT_EQ(std::memcmp(record->PluginName, expectedName, 16), 0);
  EXPECT_EQ(record->PluginType, ff::kTypeEffect);

  const std::optional<ExtendedInfo> extended = library->extendedInfo();
  ASSERT_TRUE(extended.has_value());
  EXPECT_EQ(extended->majorVersion, 1u);
  EXPECT_EQ(extended->minorVersion, 0u);
  EXPECT_EQ(extended->description, "33 animated slice borders: neon, fire, gold, chrome, glitter, ribbons, beat flash");
  EXPECT_EQ(extended->about, "KORVA - https://korva.example");
  EXPECT_EQ(extended->extendedDataSize, 0u);
  EXPECT_EQ(extended->extendedDataBlock, nullptr);
}

TEST(Registration, CapabilitiesOfAOneInputEffect) {
  std::unique_ptr<PluginLibrary> library = loadPlugin();
  ASSERT_NE(library, nullptr);
  // Pairs of capability and expected answer. Numbers the plugin does not know, up to the largest
  // 32-bit value, have to answer 0.
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {ff::kCapSetTime, 1}, {ff::kCapMinimumInputFrames, 1}, {ff::kCapMaximumInputFrames, 1},
      {ff::kCapTopLeftTextureOrientation, 0}, {0, 0}, {4, 0}, {15, 0}, {17, 0}, {0xFFFFFFFFu, 0}};
  for (const auto& [capability, answer] : cases) EXPECT_EQ(library->capability(capability), answer) << capability;
}

TEST(Registration, RetiredAndUnknownCodesFail) {
  std::unique_ptr<PluginLibrary> library = loadPlugin();
  ASSERT_NE(library, nullptr);
  for (const std::uint32_t code : {1u, 3u, 11u, 12u, 14u, 24u, 25u, 26u, 27u, 28u, 29u, 30u, 52u, 53u, 100u, 1000u,
                                   0xFFFFFFFFu}) {
    EXPECT_EQ(library->callUInt(code, 0), ff::kFail) << code;
  }
  EXPECT_EQ(library->callUInt(ff::kGetThumbnail, 0), ff::kFail);
  // The size starts at 7 x 7 so that the zeros checked below prove the plugin wrote them. The call
  // fails and still clears the size.
  ff::GetThumbnailStruct thumbnail{7, 7, nullptr};
  EXPECT_EQ(library->callPointer(ff::kGetThumbnail, &thumbnail).UIntValue, ff::kFail);
  EXPECT_EQ(thumbnail.width, 0u);
  EXPECT_EQ(thumbnail.height, 0u);
}

TEST(Registration, ThirtyTwoBitAnswersComeWithAZeroUpperHalf) {
  std::unique_ptr<PluginLibrary> library = loadPlugin();
  ASSERT_NE(library, nullptr);
  for (const std::uint32_t code : {std::uint32_t{ff::kGetNumParameters}, std::uint32_t{ff::kGetParameterType},
                                   std::uint32_t{ff::kGetPluginCaps}, 1u}) {
    const ff::Mixed result = library->callValue(code, 0);
    std::uint64_t whole = 0;
    // Copies all eight bytes of the union, since reading UIntValue would show just the lower half.
    // Code 1, which fails, is in the list so that a failure answer is held to the same rule.
    std::memcpy(&whole, &result, sizeof whole);
    EXPECT_EQ(whole >> 32, 0u) << code;
  }
}

// A host that sends anything at all, with no instance or a made-up one, gets an answer and keeps
// running.
TEST(Registration, EveryCodeWithNullInputsOrAForeignInstanceAnswersWithoutCrashing) {
  std::unique_ptr<PluginLibrary> library = loadPlugin();
  ASSERT_NE(library, nullptr);
  // A zeroed, aligned block stands in for an instance the plugin did not create. It is real
  // memory, so the check at the end can tell whether a call wrote to it.
  alignas(16) std::array<unsigned char, 256> foreign{};
  std::vector<std::uint32_t> codes;
  for (std::uint32_t code = 0; code <= 300; ++code) codes.push_back(code);
  codes.push_back(0xFFFFFFFFu);
  // Each of the 302 codes is sent twice, once without an instance and once with the foreign block,
  // which makes 604 calls.
  for (void* instance : {static_cast<void*>(nullptr), static_cast<void*>(foreign.data())}) {
    for (const std::uint32_t code : codes) {
      const ff::Mixed result = library->callValue(code, 0, instance);
      (void)result;
    }
  }
  // Instance codes never accept a foreign instance.
  for (const std::uint32_t code : {7u, 8u, 9u, 16u, 17u, 19u, 20u, 21u, 22u, 23u, 38u, 39u, 40u, 46u, 49u, 51u}) {
    EXPECT_EQ(library->callUInt(code, 0, foreign.data()), ff::kFail) << code;
    EXPECT_EQ(library->callUInt(code, 0, nullptr), ff::kFail) << code;
  }
  // The block must still be zero after the calls: refusing a foreign instance includes leaving its
  // memory alone.
  EXPECT_TRUE(std::all_of(foreign.begin(), foreign.end(), [](unsigned char b) { return b == 0; }));
  EXPECT_EQ(library->parameterCount(), 30);  // still answering
}

}  // namespace
