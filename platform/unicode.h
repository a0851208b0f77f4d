#pragma once

// UTF-8 <-> UTF-16 conversion for the Windows file and folder calls only: inside the program every
// text is UTF-8.
#if defined(_WIN32)
#include <string>

namespace fx {

// Empty in, empty out; malformed UTF-8 is converted the way the system decoder does it.
std::wstring toWide(const std::string& text);

// Null or empty gives "".
std::string toUtf8(const wchar_t* text);

}  // namespace fx
#endif
