#pragma once

#include <string>

namespace fx::os {

// The XDG_DOCUMENTS_DIR entry of a user-dirs.dirs text with "$HOME" expanded to home, or "" when
// the text does not set it (or sets it to the home folder itself, which means "disabled").
std::string xdgDocumentsFromText(const std::string& text, const std::string& home);

}  // namespace fx::os
