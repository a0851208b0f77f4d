/*
 * Describes a call as a function code plus one Mixed value, which carries either a 32-bit number
 * or a pointer, for instance to one of the structs below; the answer comes back as a Mixed too.
 * The code decides which member is meant, as nothing in the value itself tells. The static_asserts
 * stop the build when a checked size or offset moves, so a field cannot be added or reordered
 * there unnoticed.
 */
#pragma once

// The FFGL 2.1 binary interface as a host sees it: function codes, constants and struct layouts
// for 64-bit targets. Declared here on purpose instead of shared with the plugin, so that the
// headless host checks the plugin against the layout a real host compiles, not against the
// plugin's own idea of it.

#include <cstddef>
#include <cstdint>

namespace fx::host::ff {

// Both members start at byte 0 and the pointer makes the union 8 bytes. Writing UIntValue sets
// only 4 of them, so PointerValue must not be read after it.
union Mixed {
  std::uint32_t UIntValue;
  void* PointerValue;
};
static_assert(sizeof(Mixed) == 8);

using PlugMainFn = Mixed (*)(std::uint32_t functionCode, Mixed inputValue, void* instanceId);
using LogFn = void (*)(char* message);
using SetLogCallbackFn = void (*)(LogFn callback);

// kSuccess and kFalse are both 0, so a result has a meaning only together with the code that was
// called.
inline constexpr std::uint32_t kSuccess = 0;
inline constexpr std::uint32_t kFail = 0xFFFFFFFFu;
inline constexpr std::uint32_t kTrue = 1;
inline constexpr std::uint32_t kFalse = 0;

// These overlap with ParamType, where 0, 1 and 2 are kTypeBoolean, kTypeEvent and kTypeRed. Both
// sets convert to plain 32-bit integers, so the compiler does not catch a mix-up.
inline constexpr std::uint32_t kTypeEffect = 0;
inline constexpr std::uint32_t kTypeSource = 1;
inline constexpr std::uint32_t kTypeMixer = 2;

// Function codes.
enum Code : std::uint32_t {
  // The numbers are the contract with the plugin and have gaps (1, 3, 11, 12, 14 and 24 to 30), so
  // each is written out instead of counted up.
  kGetInfo = 0,
  kDeinitialise = 2,
  kGetNumParameters = 4,
  kGetParameterName = 5,
  kGetParameterDefault = 6,
  kGetParameterDisplay = 7,
  kSetParameter = 8,
  kGetParameter = 9,
  kGetPluginCaps = 10,
  kGetExtendedInfo = 13,
  kGetParameterType = 15,
  kGetInputStatus = 16,
  kProcessOpenGl = 17,
  kInstantiateGl = 18,
  kDeinstantiateGl = 19,
  kSetTime = 20,
  kConnect = 21,
  kDisconnect = 22,
  kResize = 23,
  kGetNumParameterElements = 31,
  kGetParameterUsage = 32,
  kGetPluginShortName = 33,
  kInitialiseV2 = 34,
  kGetParameterElementName = 35,
  kGetParameterElementValue = 36,
  kSetParameterElementValue = 37,
  kSetBeatInfo = 38,
  kSetHostInfo = 39,
  kSetSampleRate = 40,
  kGetRange = 41,
  kGetThumbnail = 42,
  kGetNumFileParameterExtensions = 43,
  kGetFileParameterExtension = 44,
  kGetParameterVisibility = 45,
  kGetParameterEvents = 46,
  kGetNumElementSeparators = 47,
  kGetSeparatorElementIndex = 48,
  kEnablePluginCap = 49,
  kGetParamGroup = 50,
  kGetParamDisplayName = 51,
};

// Capability codes (input of code 10).
enum Capability : std::uint32_t {
  // A capability travels as the input value, so its 10 does not clash with function code 10,
  // kGetPluginCaps.
  kCapSetTime = 5,
  kCapMinimumInputFrames = 10,
  kCapMaximumInputFrames = 11,
  kCapTopLeftTextureOrientation = 16,
};

// Parameter types (answer of code 15).
enum ParamType : std::uint32_t {
  kTypeBoolean = 0,
  kTypeEvent = 1,
  kTypeRed = 2,
  kTypeGreen = 3,
  kTypeBlue = 4,
  kTypeXPos = 5,
  kTypeYPos = 6,
  kTypeStandard = 10,
  kTypeOption = 11,
  kTypeBuffer = 12,
  kTypeInteger = 13,
  kTypeFile = 14,
  kTypeText = 100,
  kTypeHue = 200,
  kTypeSaturation = 201,
  kTypeBrightness = 202,
  kTypeAlpha = 203,
};

// File parameters count as text: types 100 and 14 give true, 13 gives false.
inline constexpr bool isTextType(std::uint32_t type) { return type == kTypeText || type == kTypeFile; }

// The fields add up to 8 + 4 + 16 + 4 = 32 bytes without padding. Copies of the two char arrays
// must be bounded by 4 and 16 bytes, not by a terminator.
struct PluginInfoStruct {
  std::uint32_t APIMajorVersion;
  std::uint32_t APIMinorVersion;
  char PluginUniqueID[4];  // never NUL-terminated
  char PluginName[16];     // no NUL when the name fills all 16 bytes
  std::uint32_t PluginType;
};
static_assert(sizeof(PluginInfoStruct) == 32);
static_assert(offsetof(PluginInfoStruct, PluginUniqueID) == 8);
static_assert(offsetof(PluginInfoStruct, PluginName) == 12);
static_assert(offsetof(PluginInfoStruct, PluginType) == 28);

// FreeFrameExtendedDataSize ends at byte 28, and 4 bytes of padding bring the pointer after it to
// 32.
struct PluginExtendedInfoStruct {
  std::uint32_t PluginMajorVersion;
  std::uint32_t PluginMinorVersion;
  const char* Description;
  const char* About;
  std::uint32_t FreeFrameExtendedDataSize;
  void* FreeFrameExtendedDataBlock;
};
static_assert(sizeof(PluginExtendedInfoStruct) == 40);
static_assert(offsetof(PluginExtendedInfoStruct, Description) == 8);
static_assert(offsetof(PluginExtendedInfoStruct, About) == 16);
static_assert(offsetof(PluginExtendedInfoStruct, FreeFrameExtendedDataSize) == 24);
static_assert(offsetof(PluginExtendedInfoStruct, FreeFrameExtendedDataBlock) == 32);

struct ViewportStruct {
  std::uint32_t x;
  std::uint32_t y;
  std::uint32_t width;
  std::uint32_t height;
};
static_assert(sizeof(ViewportStruct) == 16);

struct TextureStruct {
  std::uint32_t Width;
  std::uint32_t Height;
  std::uint32_t HardwareWidth;
  std::uint32_t HardwareHeight;
  std::uint32_t Handle;
};
static_assert(sizeof(TextureStruct) == 20);

// inputTextures points to an array of pointers, not of structs, so each entry is followed
// separately. Padding after the count and after HostFBO brings 4 + 8 + 4 bytes to 24.
struct ProcessOpenGLStruct {
  std::uint32_t numInputTextures;
  TextureStruct** inputTextures;
  std::uint32_t HostFBO;
};
static_assert(sizeof(ProcessOpenGLStruct) == 24);
static_assert(offsetof(ProcessOpenGLStruct, inputTextures) == 8);
static_assert(offsetof(ProcessOpenGLStruct, HostFBO) == 16);

// The union needs 8-byte alignment, so 4 bytes of padding follow the number.
struct SetParameterStruct {
  std::uint32_t ParameterNumber;
  Mixed NewParameterValue;
};
static_assert(sizeof(SetParameterStruct) == 16);
static_assert(offsetof(SetParameterStruct, NewParameterValue) == 8);

struct SetBeatinfoStruct {
  float bpm;
  float barPhase;
};
static_assert(sizeof(SetBeatinfoStruct) == 8);

struct SetHostinfoStruct {
  const char* name;
  const char* version;
};
static_assert(sizeof(SetHostinfoStruct) == 16);

// Codes 35, 36, 44 and 48 all take this pair.
struct IndexPairStruct {
  std::uint32_t ParameterNumber;
  std::uint32_t ElementNumber;
};
static_assert(sizeof(IndexPairStruct) == 8);

// The two indices fill the first 8 bytes, so the value sits at offset 8 with no padding, where
// SetParameterStruct has it too.
struct SetParameterElementValueStruct {
  std::uint32_t ParameterNumber;
  std::uint32_t ElementNumber;
  Mixed NewParameterValue;
};
static_assert(sizeof(SetParameterElementValueStruct) == 16);

struct RangeStruct {
  float min;
  float max;
};
// Floats need only 4-byte alignment, so the range follows at 4 and the size is 4 + 8 = 12.
struct GetRangeStruct {
  std::uint32_t parameterNumber;
  RangeStruct range;
};
static_assert(sizeof(GetRangeStruct) == 12);
static_assert(offsetof(GetRangeStruct, range) == 4);

// A host that wants a C string has to supply the terminator itself, for example with a zeroed
// buffer one byte longer than maxToWrite.
struct StringBufferStruct {
  char* address;
  std::uint32_t maxToWrite;  // characters, no terminator is written
};
static_assert(sizeof(StringBufferStruct) == 16);

// The nested struct brings its pointer's 8-byte alignment along: it starts at 8, and 8 + 16 gives
// 24.
struct GetStringStruct {
  std::uint32_t parameterNumber;
  StringBufferStruct stringBuffer;
};
static_assert(sizeof(GetStringStruct) == 24);
static_assert(offsetof(GetStringStruct, stringBuffer) == 8);

struct GetThumbnailStruct {
  std::uint32_t width;
  std::uint32_t height;
  void* rgbaPixelBuffer;
};
static_assert(sizeof(GetThumbnailStruct) == 16);

// The 64-bit flags start at offset 8 after padding, so entries in an events array lie 16 bytes
// apart.
struct ParamEventStruct {
  std::uint32_t ParameterNumber;
  std::uint64_t eventFlags;
};
static_assert(sizeof(ParamEventStruct) == 16);

struct GetParamEventsStruct {
  std::uint32_t numEvents;
  ParamEventStruct* events;
};
static_assert(sizeof(GetParamEventsStruct) == 16);

}  // namespace fx::host::ff
