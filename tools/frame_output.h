#pragma once

#include <memory>
#include <string>

#include "tools/frame_rate.h"
#include "tools/image.h"

namespace fx::tools {

enum class OutputKind { SinglePng, PngSequence, Video };

// Where rendered frames go, decided from the output name: one PNG, a numbered PNG sequence (more
// than one frame to a .png name: "name_0001.png", ... or the name's own printf-style "%04d"), or
// a video through ffmpeg for .mov, .mp4 and .gif.
struct VideoFormat;
struct OutputPlan {
  OutputKind kind = OutputKind::SinglePng;
  const VideoFormat* video = nullptr;  // for OutputKind::Video
  std::string path;
  int frames = 1;
  std::string framePath(int frame) const;  // frame counts from 0; files are numbered from 1
};

// Checks the request before rendering (known extension, a codec that fits it, writable folder) so
// that a bad request writes nothing. `codec` is the --codec name, "" for the extension's default.
// False and *error on failure.
bool planOutput(const std::string& path, int frames, const std::string& codec, OutputPlan* plan, std::string* error);

// For video: ffmpeg is on the PATH and lists the format's encoder (`ffmpeg -encoders`). True for
// PNG output; false and a message naming what to install otherwise.
bool findEncoder(const OutputPlan& plan, std::string* error);

// Receives frames one by one. finish() completes the file(s); if any step fails, everything
// written so far is removed.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual bool write(const Image& frame, std::string* error) = 0;
  virtual bool finish(std::string* error) = 0;
  virtual void discard() = 0;
};

std::unique_ptr<FrameSink> openSink(const OutputPlan& plan, int width, int height, const FrameRate& rate,
                                    std::string* error);

// Frames as the plugin leaves them hold premultiplied colour; PNG wants straight alpha.
Image unpremultiplied(const Image& premultiplied);

}  // namespace fx::tools
