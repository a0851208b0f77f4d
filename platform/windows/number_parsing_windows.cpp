// strtod in the C locale on Windows. The C runtime's own choices both fall short: the MinGW strtod
// follows the process locale (a host running with a German locale would stop at '.'), and the
// system's _strtod_l reads neither hexadecimal floats nor "inf" and "nan". So the number's extent is
// found here with the C grammar, and the runtime converts a copy that has no decimal point at all
// (the fraction digits are folded into the exponent), which every locale reads the same way and
// which keeps the runtime's correct rounding.
#include <stdlib.h>

#include <cstdint>
#include <string>

#include "platform/ascii.h"
#include "platform/number_parsing.h"

namespace fx {

namespace {

bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool startsWithWord(const char* p, const char* word) {
  for (; *word != '\0'; ++p, ++word) {
    if (lowerAscii(*p) != *word) return false;
  }
  return true;
}

// Exponents beyond this magnitude give zero or infinity anyway.
constexpr int64_t kExponentLimit = 100000000;

int64_t clampExponent(int64_t value) {
  return value > kExponentLimit ? kExponentLimit : (value < -kExponentLimit ? -kExponentLimit : value);
}

// An optional exponent: marker, sign, at least one digit. Moves p past it and returns its value;
// leaves p alone (and returns 0) when what follows is not a complete exponent.
int64_t readExponent(const char*& p, char marker) {
  if (lowerAscii(*p) != marker) return 0;
  const char* q = p + 1;
  bool negative = false;
  if (*q == '+' || *q == '-') negative = *q++ == '-';
  if (!isDigit(*q)) return 0;
  int64_t value = 0;
  for (; isDigit(*q); ++q) {
    if (value < kExponentLimit) value = value * 10 + (*q - '0');
  }
  p = q;
  return negative ? -value : value;
}

// Digits before and after an optional point. Moves p past them; false when there is no digit.
bool readMantissa(const char*& p, bool hex, std::string& digits, int64_t& fractionDigits) {
  const auto accepts = [hex](char c) { return hex ? isHexDigit(c) : isDigit(c); };
  const char* q = p;
  for (; accepts(*q); ++q) digits += *q;
  if (*q == '.') {
    for (++q; accepts(*q); ++q) {
      digits += *q;
      ++fractionDigits;
    }
  }
  if (digits.empty()) return false;
  p = q;
  return true;
}

}  // namespace

double strtodC(const char* text, char** end) {
  const char* p = text;
  while (isCSpace(*p)) ++p;
  const char* signStart = p;
  std::string number;
  if (*p == '+' || *p == '-') number += *p++;

  // Infinity and NaN hold no decimal point: the runtime reads them in any locale.
  if (startsWithWord(p, "inf") || startsWithWord(p, "nan")) return ::__mingw_strtod(signStart, end);

  const bool hex = p[0] == '0' && lowerAscii(p[1]) == 'x';
  const char* q = hex ? p + 2 : p;
  std::string digits;
  int64_t fractionDigits = 0;
  if (!readMantissa(q, hex, digits, fractionDigits)) {
    if (hex) {
      // "0x" without hexadecimal digits is the number 0 followed by an 'x'.
      if (end != nullptr) *end = const_cast<char*>(p + 1);
      return number == "-" ? -0.0 : 0.0;
    }
    if (end != nullptr) *end = const_cast<char*>(text);
    return 0.0;
  }
  const int64_t exponent = readExponent(q, hex ? 'p' : 'e');
  // A hexadecimal fraction digit is worth 4 binary places.
  const int64_t shift = hex ? 4 * fractionDigits : fractionDigits;
  number += hex ? "0x" : "";
  number += digits;
  number += hex ? 'p' : 'e';
  number += std::to_string(clampExponent(exponent - shift));
  if (end != nullptr) *end = const_cast<char*>(q);
  return ::__mingw_strtod(number.c_str(), nullptr);
}

}  // namespace fx
