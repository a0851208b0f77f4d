#include "geometry/only_slices.h"

#include <algorithm>

#include "platform/text.h"

namespace fx {
namespace {

constexpr int kMaxDigits = 6;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool startsWith(const std::string& text, size_t at, const char* word) {
  return text.compare(at, std::char_traits<char>::length(word), word) == 0;
}

// Reads at most six digits; a seventh digit is left for the next token.
bool readNumber(const std::string& text, size_t& cursor, long& value) {
  value = 0;
  int digits = 0;
  while (cursor < text.size() && digits < kMaxDigits && isDigit(text[cursor])) {
    value = value * 10 + (text[cursor] - '0');
    ++cursor;
    ++digits;
  }
  return digits > 0;
}

void skipSpaces(const std::string& text, size_t& cursor) {
  while (cursor < text.size() && text[cursor] == ' ') {
    ++cursor;
  }
}

// What the tokens ask for, collected first and applied once at the end: a text of up to 1 MiB may
// repeat wide ranges many thousand times, and marking each range slice by slice would then cost
// text length times slice count on the render thread.
struct Selection {
  bool recognised = false;
  bool odd = false;
  bool even = false;
  std::vector<int> rangeDelta;  // +1 at a range start, -1 behind its end (difference array)
};

void addRange(Selection& selection, long a, long b, size_t count) {
  const long lo = std::max(std::min(a, b), 1L);
  const long hi = std::min(std::max(a, b), static_cast<long>(count));
  if (lo > hi) {
    return;
  }
  selection.rangeDelta[static_cast<size_t>(lo - 1)] += 1;
  selection.rangeDelta[static_cast<size_t>(hi)] -= 1;
}

// Handles the token at the cursor and moves the cursor past it.
void readToken(const std::string& text, size_t& cursor, size_t count, Selection& selection) {
  const char c = text[cursor];
  if (c == ' ' || c == '+' || c == ',' || c == ';') {
    ++cursor;
    return;
  }
  if (startsWith(text, cursor, "odd") || startsWith(text, cursor, "le")) {
    cursor += text[cursor] == 'o' ? 3 : 2;
    selection.odd = selection.recognised = true;
    return;
  }
  if (startsWith(text, cursor, "even") || startsWith(text, cursor, "chan")) {
    cursor += 4;
    selection.even = selection.recognised = true;
    return;
  }
  long a = 0;
  if (!readNumber(text, cursor, a)) {
    ++cursor;
    return;
  }
  selection.recognised = true;
  long b = a;
  size_t afterNumber = cursor;
  skipSpaces(text, afterNumber);
  if (afterNumber < text.size() && text[afterNumber] == '-') {
    cursor = afterNumber + 1;
    skipSpaces(text, cursor);
    if (!readNumber(text, cursor, b)) {
      b = static_cast<long>(count);
    }
  }
  addRange(selection, a, b, count);
}

}  // namespace

std::vector<uint8_t> parseOnlySlices(const std::string& rawText, size_t count) {
  const std::string text = toLowerAscii(trim(rawText));
  Selection selection;
  selection.rangeDelta.assign(count + 1, 0);
  size_t cursor = 0;
  while (cursor < text.size()) {
    readToken(text, cursor, count, selection);
  }
  std::vector<uint8_t> enabled(count, selection.recognised ? 0 : 1);
  if (!selection.recognised) {
    return enabled;
  }
  int depth = 0;
  for (size_t i = 0; i < count; ++i) {
    depth += selection.rangeDelta[i];
    const bool parity = (i % 2 == 0) ? selection.odd : selection.even;
    enabled[i] = (depth > 0 || parity) ? 1 : 0;
  }
  return enabled;
}

}  // namespace fx
