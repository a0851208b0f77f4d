#pragma once

#include "tools/image.h"

namespace fx::tools {

// The built-in input picture: a colourful gradient (hue across, brightness down) with a light grid,
// so that "Over Input" has something to be drawn over and sizes can be judged by eye.
Image testPicture(int width, int height);

}  // namespace fx::tools
