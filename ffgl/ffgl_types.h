/*
 * Defines what host and plugin exchange through plugMain: a function code picks the operation, an
 * FFMixed carries the argument in and the answer out, and larger requests travel as a pointer to
 * one of the structs. The helpers at the end pack and unpack FFMixed values. The numbers and the
 * member order are a contract with separately built hosts; the static assertions catch layout
 * changes at compile time, but not a changed constant.
 */
#pragma once

// The FFGL 2.1 binary interface as hosts speak it: function codes, constants and the structs that
// travel through plugMain. Sizes and offsets are checked below, since a host reads these bytes
// directly.

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
// Compilers for 64-bit Windows accept __stdcall and ignore it, and the layout checks below admit
// only 8-byte pointers, so here it states the convention without changing the generated call.
#define FFGL_CALL __stdcall
#define FFGL_EXPORT __declspec(dllexport)
#else
#define FFGL_CALL
// Keeps a marked function visible in the module even when the rest is built with hidden
// visibility.
#define FFGL_EXPORT __attribute__((visibility("default")))
#endif

namespace fx::ffgl {

using FFUInt32 = std::uint32_t;
using FFUInt64 = std::uint64_t;
using FFResult = FFUInt32;
using FFInstanceID = void*;

// One 8-byte value in one register: 32-bit numbers and float bits in the low half, or a pointer.
union FFMixed {
  // Nothing in the union records which member is meant; the function code decides that. Filling
  // only this member does not define the upper four bytes, which is why answers go through
  // mixedUInt().
  FFUInt32 UIntValue;
  void* PointerValue;
};

inline constexpr FFResult FF_SUCCESS = 0;
// Shares its bits with the largest 32-bit number, so a count or type answer must be compared with
// it before use; read as float bits it is a NaN.
inline constexpr FFResult FF_FAIL = 0xFFFFFFFFu;
// Truth and success use opposite values: FF_SUCCESS is 0, the same as FF_FALSE, so a result code
// must not be tested as a boolean.
inline constexpr FFUInt32 FF_TRUE = 1;
inline constexpr FFUInt32 FF_FALSE = 0;

inline constexpr FFUInt32 FF_EFFECT = 0;
inline constexpr FFUInt32 FF_SOURCE = 1;
inline constexpr FFUInt32 FF_MIXER = 2;

inline constexpr FFUInt32 FF_INPUT_NOTINUSE = 0;
inline constexpr FFUInt32 FF_INPUT_INUSE = 1;

inline constexpr FFUInt32 FF_USAGE_STANDARD = 0;
inline constexpr FFUInt32 FF_USAGE_FFT = 1;

// Function codes.
enum FunctionCode : FFUInt32 {
  FF_GET_INFO = 0,
  // The numbering has gaps, so each enumerator needs its explicit value; letting the compiler
  // count on would shift the codes.
  FF_DEINITIALISE = 2,
  FF_GET_NUM_PARAMETERS = 4,
  FF_GET_PARAMETER_NAME = 5,
  FF_GET_PARAMETER_DEFAULT = 6,
  FF_GET_PARAMETER_DISPLAY = 7,
  FF_SET_PARAMETER = 8,
  FF_GET_PARAMETER = 9,
  FF_GET_PLUGIN_CAPS = 10,
  FF_GET_EXTENDED_INFO = 13,
  FF_GET_PARAMETER_TYPE = 15,
  FF_GET_INPUT_STATUS = 16,
  FF_PROCESS_OPENGL = 17,
  FF_INSTANTIATE_GL = 18,
  FF_DEINSTANTIATE_GL = 19,
  FF_SET_TIME = 20,
  FF_CONNECT = 21,
  FF_DISCONNECT = 22,
  FF_RESIZE = 23,
  FF_GET_NUM_PARAMETER_ELEMENTS = 31,
  FF_GET_PARAMETER_USAGE = 32,
  FF_GET_PLUGIN_SHORT_NAME = 33,
  FF_INITIALISE_V2 = 34,
  FF_GET_PARAMETER_ELEMENT_NAME = 35,
  FF_GET_PARAMETER_ELEMENT_VALUE = 36,
  FF_SET_PARAMETER_ELEMENT_VALUE = 37,
  FF_SET_BEATINFO = 38,
  FF_SET_HOSTINFO = 39,
  FF_SET_SAMPLERATE = 40,
  FF_GET_RANGE = 41,
  FF_GET_THUMBNAIL = 42,
  FF_GET_NUM_FILE_PARAMETER_EXTENSIONS = 43,
  FF_GET_FILE_PARAMETER_EXTENSION = 44,
  FF_GET_PARAMETER_VISIBILITY = 45,
  FF_GET_PARAMETER_EVENTS = 46,
  FF_GET_NUM_ELEMENT_SEPARATORS = 47,
  FF_GET_SEPARATOR_ELEMENT_INDEX = 48,
  FF_ENABLE_PLUGIN_CAP = 49,
  FF_GET_PARAM_GROUP = 50,
  FF_GET_PARAM_DISPLAY_NAME = 51,
};

// Capability codes (the input of codes 10 and 49).
inline constexpr FFUInt32 FF_CAP_SET_TIME = 5;
inline constexpr FFUInt32 FF_CAP_MINIMUM_INPUT_FRAMES = 10;
inline constexpr FFUInt32 FF_CAP_MAXIMUM_INPUT_FRAMES = 11;
inline constexpr FFUInt32 FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION = 16;

// Parameter types (the answer of code 15).
inline constexpr FFUInt32 FF_TYPE_BOOLEAN = 0;
inline constexpr FFUInt32 FF_TYPE_EVENT = 1;
inline constexpr FFUInt32 FF_TYPE_RED = 2;
inline constexpr FFUInt32 FF_TYPE_GREEN = 3;
inline constexpr FFUInt32 FF_TYPE_BLUE = 4;
inline constexpr FFUInt32 FF_TYPE_XPOS = 5;
inline constexpr FFUInt32 FF_TYPE_YPOS = 6;
inline constexpr FFUInt32 FF_TYPE_STANDARD = 10;
inline constexpr FFUInt32 FF_TYPE_OPTION = 11;
inline constexpr FFUInt32 FF_TYPE_BUFFER = 12;
inline constexpr FFUInt32 FF_TYPE_INTEGER = 13;
// isTextType() accepts this type and FF_TYPE_TEXT; the remaining types count as numbers there.
inline constexpr FFUInt32 FF_TYPE_FILE = 14;
inline constexpr FFUInt32 FF_TYPE_TEXT = 100;
inline constexpr FFUInt32 FF_TYPE_HUE = 200;
inline constexpr FFUInt32 FF_TYPE_SATURATION = 201;
inline constexpr FFUInt32 FF_TYPE_BRIGHTNESS = 202;
inline constexpr FFUInt32 FF_TYPE_ALPHA = 203;

// Parameter event flags (code 46).
inline constexpr FFUInt64 FF_EVENT_FLAG_VISIBILITY = 0x01;
// Each flag is a separate bit, so one parameter can report several changes in one record:
// visibility and value together give 0x01 | 0x04 = 0x05.
inline constexpr FFUInt64 FF_EVENT_FLAG_DISPLAY_NAME = 0x02;
inline constexpr FFUInt64 FF_EVENT_FLAG_VALUE = 0x04;
inline constexpr FFUInt64 FF_EVENT_FLAG_ELEMENTS = 0x08;

// Holds no pointers and needs no padding: 4 + 4 + 4 + 16 + 4 = 32 bytes.
struct PluginInfoStruct {
  FFUInt32 APIMajorVersion;
  FFUInt32 APIMinorVersion;
  char PluginUniqueID[4];  // never NUL-terminated
  char PluginName[16];     // zero-padded; no NUL when 16 characters long
  FFUInt32 PluginType;
};

// The 4-byte data size at offset 24 is followed by 4 bytes of padding, so that the block pointer
// lands on 32. The texts are carried as bare pointers: whoever fills the record must keep the
// characters alive as long as a host may read them.
struct PluginExtendedInfoStruct {
  FFUInt32 PluginMajorVersion;
  FFUInt32 PluginMinorVersion;
  const char* Description;
  const char* About;
  FFUInt32 FreeFrameExtendedDataSize;
  void* FreeFrameExtendedDataBlock;
};

struct FFGLViewportStruct {
  FFUInt32 x;
  FFUInt32 y;
  FFUInt32 width;
  FFUInt32 height;
};

// The image may fill only part of the allocated texture, so sampling coordinates end at Width /
// HardwareWidth: 1920 in 2048 gives 0.9375, not 1.
struct FFGLTextureStruct {
  FFUInt32 Width;
  FFUInt32 Height;
  FFUInt32 HardwareWidth;
  FFUInt32 HardwareHeight;
  FFUInt32 Handle;
};

// inputTextures points to an array of pointers, so each entry is tested for null before its
// texture is read. Padding after the count puts the array pointer at 8, and 4 bytes at the end
// round the size up to 24.
struct ProcessOpenGLStruct {
  FFUInt32 numInputTextures;
  FFGLTextureStruct** inputTextures;  // entries may be null
  FFUInt32 HostFBO;
};

struct SetParameterStruct {
  FFUInt32 ParameterNumber;
  FFMixed NewParameterValue;  // float bits, or the const char* of a text
};

struct SetBeatinfoStruct {
  float bpm;
  float barPhase;
};

struct SetHostinfoStruct {
  const char* name;
  const char* version;
};

// Shared layout of the index-pair requests of codes 35, 36, 44 and 48.
struct ParameterElementStruct {
  FFUInt32 ParameterNumber;
  FFUInt32 ElementNumber;
};

struct SetParameterElementValueStruct {
  FFUInt32 ParameterNumber;
  FFUInt32 ElementNumber;
  FFMixed NewParameterValue;
};

struct RangeStruct {
  float min;
  float max;
};

// Contains nothing wider than 4 bytes, so the range follows the number directly at offset 4,
// unlike the records here that carry a pointer or an FFMixed.
struct GetRangeStruct {
  FFUInt32 parameterNumber;
  RangeStruct range;
};

struct StringBufferStruct {
  char* address;
  FFUInt32 maxToWrite;  // characters, without a terminator; none is written
};

struct GetStringStruct {
  FFUInt32 parameterNumber;
  StringBufferStruct stringBuffer;
};

struct GetThumbnailStruct {
  FFUInt32 width;
  FFUInt32 height;
  void* rgbaPixelBuffer;
};

// The 64-bit flags force 4 bytes of padding after the number, so consecutive entries of an event
// list lie 16 bytes apart.
struct ParamEventStruct {
  FFUInt32 ParameterNumber;
  FFUInt64 eventFlags;
};

// numEvents works in both directions: takeParamEvents() reads it as the capacity of the list and
// overwrites it with the number of events counted or written.
struct GetParamEventsStruct {
  FFUInt32 numEvents;
  ParamEventStruct* events;
};

// The export signatures.
using PlugMainFunction = FFMixed(FFGL_CALL*)(FFUInt32 functionCode, FFMixed inputValue, FFInstanceID instanceID);
using HostLogCallback = void(FFGL_CALL*)(const char* message);

// A host reads these bytes at fixed places: keep the layout pinned.
static_assert(sizeof(FFMixed) == 8 && alignof(FFMixed) == 8);
static_assert(sizeof(PluginInfoStruct) == 32);
static_assert(offsetof(PluginInfoStruct, PluginUniqueID) == 8);
static_assert(offsetof(PluginInfoStruct, PluginName) == 12);
static_assert(offsetof(PluginInfoStruct, PluginType) == 28);
// This size needs 8-byte pointers, so a 32-bit build stops here instead of exchanging records with
// different offsets.
static_assert(sizeof(PluginExtendedInfoStruct) == 40);
static_assert(offsetof(PluginExtendedInfoStruct, Description) == 8);
static_assert(offsetof(PluginExtendedInfoStruct, About) == 16);
static_assert(offsetof(PluginExtendedInfoStruct, FreeFrameExtendedDataSize) == 24);
static_assert(offsetof(PluginExtendedInfoStruct, FreeFrameExtendedDataBlock) == 32);
static_assert(sizeof(FFGLViewportStruct) == 16);
static_assert(offsetof(FFGLViewportStruct, height) == 12);
static_assert(sizeof(FFGLTextureStruct) == 20);
static_assert(offsetof(FFGLTextureStruct, Handle) == 16);
static_assert(sizeof(ProcessOpenGLStruct) == 24);
static_assert(offsetof(ProcessOpenGLStruct, inputTextures) == 8);
static_assert(offsetof(ProcessOpenGLStruct, HostFBO) == 16);
static_assert(sizeof(SetParameterStruct) == 16);
static_assert(offsetof(SetParameterStruct, NewParameterValue) == 8);
static_assert(sizeof(SetBeatinfoStruct) == 8);
static_assert(offsetof(SetBeatinfoStruct, barPhase) == 4);
static_assert(sizeof(SetHostinfoStruct) == 16);
static_assert(offsetof(SetHostinfoStruct, version) == 8);
static_assert(sizeof(ParameterElementStruct) == 8);
static_assert(offsetof(ParameterElementStruct, ElementNumber) == 4);
static_assert(sizeof(SetParameterElementValueStruct) == 16);
static_assert(offsetof(SetParameterElementValueStruct, NewParameterValue) == 8);
static_assert(sizeof(RangeStruct) == 8);
static_assert(sizeof(GetRangeStruct) == 12);
static_assert(offsetof(GetRangeStruct, range) == 4);
static_assert(sizeof(StringBufferStruct) == 16);
static_assert(offsetof(StringBufferStruct, maxToWrite) == 8);
static_assert(sizeof(GetStringStruct) == 24);
static_assert(offsetof(GetStringStruct, stringBuffer) == 8);
static_assert(sizeof(GetThumbnailStruct) == 16);
static_assert(offsetof(GetThumbnailStruct, rgbaPixelBuffer) == 8);
static_assert(sizeof(ParamEventStruct) == 16);
static_assert(offsetof(ParamEventStruct, eventFlags) == 8);
static_assert(sizeof(GetParamEventsStruct) == 16);
static_assert(offsetof(GetParamEventsStruct, events) == 8);

// Results travel as 8-byte values: the upper half is zeroed, since a host may read the whole
// register even for a 32-bit answer. The low half is the 32-bit value on the little-endian
// targets FFGL hosts run on.
static_assert(std::endian::native == std::endian::little);

// Widening to 64 bits first is what zeroes the upper half: FF_FAIL becomes 0x00000000FFFFFFFF. The
// bit_cast compiles only while FFMixed is exactly 8 bytes.
inline FFMixed mixedUInt(FFUInt32 value) { return std::bit_cast<FFMixed>(static_cast<FFUInt64>(value)); }

// Only the address travels, so the object must outlive the host's use of it. The const_cast merely
// fits the member's type; it gives no permission to write through the pointer.
inline FFMixed mixedPointer(const void* pointer) {
  FFMixed mixed;
  mixed.PointerValue = const_cast<void*>(pointer);
  return mixed;
}

// Carries the bit pattern, not a converted number: 1.0f travels as 0x3F800000, whereas a plain
// cast would send the integer 1.
inline FFMixed mixedFloat(float value) { return mixedUInt(std::bit_cast<FFUInt32>(value)); }

// Reads only the low half, so whatever a host left in the upper four bytes does not matter.
inline float floatOf(FFMixed mixed) { return std::bit_cast<float>(mixed.UIntValue); }

inline FFMixed failure() { return mixedUInt(FF_FAIL); }

}  // namespace fx::ffgl
