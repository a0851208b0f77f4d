#pragma once

#include <string>
#include <vector>

#include "tools/image.h"
#include "tools/label_font.h"

namespace fx::tools {

// Lays equally sized cells out in rows of `columns`, each with its label centred below it, on a
// dark background.
Image composeContactSheet(const std::vector<Image>& cells, const std::vector<std::string>& labels,
                          const LabelFont& font, int columns);

}  // namespace fx::tools
