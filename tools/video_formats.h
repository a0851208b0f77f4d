#pragma once

#include <string>
#include <vector>

namespace fx::tools {

// A video file ffmpeg writes from the tool's frames: the container by the output's extension and,
// for QuickTime .mov, the codec that --codec names.
struct VideoFormat {
  const char* extension;  // ".mp4", ".gif", ".mov"
  const char* codec;      // the --codec name; "" where the extension alone decides
  const char* title;      // for messages: "HAP Alpha"
  const char* encoder;    // the ffmpeg encoder, as `ffmpeg -encoders` lists it
  bool alpha;             // keeps transparency (straight alpha); else the frames are flattened over black
  std::vector<std::string> arguments;  // ffmpeg's output options for it, up to the file name
};

// The format for an output extension (lower case) and a --codec name ("" for the extension's
// default); null and a message when the pair is unknown or the codec does not fit the extension.
const VideoFormat* findVideoFormat(const std::string& extension, const std::string& codec, std::string* error);

// Whether the extension is one ffmpeg writes.
bool isVideoExtension(const std::string& extension);

// "hap-alpha or prores-4444": the .mov codecs that keep transparency, for messages.
std::string alphaCodecNames();

// Whether `ffmpeg -encoders` output lists the encoder (the name is the second word of its line).
bool encoderListed(const std::string& encoderList, const std::string& encoder);

}  // namespace fx::tools
