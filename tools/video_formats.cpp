#include "tools/video_formats.h"

#include <sstream>

namespace fx::tools {
namespace {

// HAP compresses blocks of 4 x 4 pixels, so its frames are padded to multiples of 4 at the right
// and bottom, with transparency: the picture keeps its size and place from the top-left corner.
const char* const kHapPadding = "pad=ceil(iw/4)*4:ceil(ih/4)*4:0:0:color=black@0";

const std::vector<VideoFormat>& formats() {
  static const std::vector<VideoFormat> table = {
      // H.264 in 4:2:0 needs even sizes.
      {".mp4", "", "H.264", "libx264", false,
       {"-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-crf", "18",
        "-movflags", "+faststart", "-f", "mp4"}},
      {".gif", "", "GIF", "gif", false,
       {"-vf", "split[a][b];[a]palettegen=stats_mode=diff[p];[b][p]paletteuse=dither=bayer", "-f", "gif"}},
      // The first .mov codec is the default: what a media server lays over its content.
      {".mov", "hap-alpha", "HAP Alpha", "hap", true,
       {"-vf", kHapPadding, "-c:v", "hap", "-format", "hap_alpha", "-f", "mov"}},
      {".mov", "hap", "HAP", "hap", false, {"-vf", kHapPadding, "-c:v", "hap", "-format", "hap", "-f", "mov"}},
      {".mov", "hap-q", "HAP Q", "hap", false, {"-vf", kHapPadding, "-c:v", "hap", "-format", "hap_q", "-f", "mov"}},
      // From RGB ffmpeg would take the BT.601 matrix and tag nothing, and a player reading BT.709
      // would shift the colours: convert with BT.709 in video range and tag the stream and the
      // ProRes frame headers so.
      {".mov", "prores-4444", "ProRes 4444", "prores_ks", true,
       {"-vf", "scale=out_color_matrix=bt709:out_range=tv,format=yuva444p10le", "-c:v", "prores_ks", "-profile:v",
        "4444", "-color_primaries", "bt709", "-color_trc", "bt709", "-colorspace", "bt709", "-color_range", "tv",
        "-bsf:v", "prores_metadata=color_primaries=bt709:color_trc=bt709:colorspace=bt709", "-f", "mov"}},
  };
  return table;
}

std::string codecNames(const std::string& extension, bool alphaOnly) {
  std::vector<std::string> names;
  for (const VideoFormat& f : formats()) {
    if (extension == f.extension && (!alphaOnly || f.alpha)) names.push_back(f.codec);
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  }
  return text;
}

}  // namespace

const VideoFormat* findVideoFormat(const std::string& extension, const std::string& codec, std::string* error) {
  bool extensionKnown = false;
  for (const VideoFormat& f : formats()) {
    if (extension != f.extension) continue;
    extensionKnown = true;
    if (codec.empty() || codec == f.codec) return &f;
  }
  if (!extensionKnown) {
    *error = "no video format for " + extension;
  } else if (extension == ".mov") {
    *error = "--codec takes " + codecNames(".mov", false) + ", not \"" + codec + "\"";
  } else {
    *error = "--codec chooses the codec of a .mov file; " + extension + " has its own";
  }
  return nullptr;
}

bool isVideoExtension(const std::string& extension) {
  for (const VideoFormat& f : formats()) {
    if (extension == f.extension) return true;
  }
  return false;
}

std::string alphaCodecNames() { return codecNames(".mov", true); }

bool encoderListed(const std::string& encoderList, const std::string& encoder) {
  std::istringstream lines(encoderList);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string flags;
    std::string name;
    if (words >> flags >> name && name == encoder) return true;
  }
  return false;
}

}  // namespace fx::tools
