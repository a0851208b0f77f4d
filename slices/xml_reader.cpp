/*
 * Turns XML bytes in memory into one token per call of next(), which moves a single position
 * forward and decides by the bytes after each '<' what follows. Opening tags go to startTag(),
 * which collects attributes through appendAttribute(); values holding an '&' pass through the
 * entity decoder on the way. Attribute lookups then read what the last opening tag left behind. A
 * construct that is never closed ends the stream: fail() moves the position to the end.
 */
#include "slices/xml_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/number_parsing.h"

namespace fx {

namespace {

// Byte classes, looked up once per byte in the scanning loops.
enum : uint8_t { kSpace = 1, kSlash = 2, kGreater = 4, kEquals = 8 };

constexpr std::array<uint8_t, 256> makeClasses() {
  std::array<uint8_t, 256> classes{};
  classes[' '] = classes['\n'] = classes['\t'] = classes['\r'] = kSpace;
  classes['/'] = kSlash;
  classes['>'] = kGreater;
  classes['='] = kEquals;
  return classes;
}
constexpr std::array<uint8_t, 256> kClasses = makeClasses();

bool is(char c, uint8_t classes) { return (kClasses[static_cast<unsigned char>(c)] & classes) != 0; }
bool isSpace(char c) { return is(c, kSpace); }

// Index of the first occurrence of needle at or after from, or npos. Every closing sequence the
// reader looks for ends in a byte that is rare inside what it closes, so the search jumps from one
// occurrence of that last byte to the next (memchr) instead of comparing at every position: a
// 64 MiB run of '-' after "<!--" then costs one memchr, not 64 million comparisons.
size_t findText(const char* data, size_t size, size_t from, std::string_view needle) {
  // The needle must not be empty, or this would wrap around; the first place its last byte can
  // stand is from + last.
  const size_t last = needle.size() - 1;
  size_t at = from + last;
  while (at < size) {
    const void* found = std::memchr(data + at, needle[last], size - at);
    if (!found) break;
    at = static_cast<size_t>(static_cast<const char*>(found) - data);
    if (std::memcmp(data + at - last, needle.data(), last) == 0) return at - last;
    // Steps past the byte just rejected, which memchr would otherwise find again for ever.
    ++at;
  }
  return std::string_view::npos;
}

size_t findByte(const char* data, size_t size, size_t from, char byte) {
  // A tag cut off right after "<!" or "</" gives from == size; the test also keeps size - from
  // from wrapping.
  if (from >= size) return std::string_view::npos;
  const void* found = std::memchr(data + from, byte, size - from);
  return found ? static_cast<size_t>(static_cast<const char*>(found) - data) : std::string_view::npos;
}

// Expects a code of at most 0x10FFFF, which the caller ensures. Example: 0x20AC takes the
// three-byte branch and gives E2 82 AC.
void appendUtf8(uint32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Appends what the reference name (the bytes between '&' and ';') stands for.
void appendReference(std::string_view ref, std::string& out) {
  if (ref == "lt") { out += '<'; return; }
  if (ref == "gt") { out += '>'; return; }
  if (ref == "amp") { out += '&'; return; }
  if (ref == "quot") { out += '"'; return; }
  if (ref == "apos") { out += '\''; return; }
  if (!ref.empty() && ref[0] == '#') {
    const bool hex = ref.size() >= 2 && (ref[1] == 'x' || ref[1] == 'X');
    // At most 11 bytes: a small terminated copy for strtoul.
    char digits[16] = {};
    // Without '#' and any 'x' at most 10 bytes remain, so the zeroed 16-byte buffer stays
    // terminated after the copy.
    const std::string_view rest = ref.substr(hex ? 2 : 1);
    std::memcpy(digits, rest.data(), rest.size());
    // Compared before narrowing: where unsigned long has 64 bits, 2^32 + 65 must not become 'A'
    // (with 32 bits strtoul saturates, which gives U+FFFD as well).
    const unsigned long code = std::strtoul(digits, nullptr, hex ? 16 : 10);
    // strtoul stops at the first byte that is no digit, so "#65z" still gives 'A', while "#" or
    // "#x" alone reads as 0 and becomes U+FFFD.
    appendUtf8(code == 0 || code > 0x10FFFF ? 0xFFFDu : static_cast<uint32_t>(code), out);
    return;
  }
  out += '&';
  out.append(ref);
  out += ';';
}

}  // namespace

// The output is never scanned again, so "&amp;lt;" becomes "&lt;" and not '<'. The input must not
// lie inside out, which is cleared first.
void decodeEntitiesInto(const char* data, size_t count, std::string& out) {
  out.clear();
  size_t i = 0;
  while (i < count) {
    const size_t amp = findByte(data, count, i, '&');
    if (amp == std::string_view::npos) {
      out.append(data + i, count - i);
      return;
    }
    out.append(data + i, amp - i);
    const size_t limit = std::min(count, amp + 13);  // ';' at amp + 1 .. amp + 12
    size_t semicolon = amp + 1;
    while (semicolon < limit && data[semicolon] != ';') ++semicolon;
    if (semicolon >= limit) {
      // Only the '&' is consumed; the search goes on at the next byte, so references further along
      // are still decoded.
      out += '&';
      i = amp + 1;
      continue;
    }
    appendReference(std::string_view(data + amp + 1, semicolon - amp - 1), out);
    i = semicolon + 1;
  }
}

std::string decodeEntities(const char* data, size_t count) {
  std::string out;
  decodeEntitiesInto(data, count, out);
  return out;
}

// A null pointer counts as empty input, so next() returns End without reading through it.
XmlReader::XmlReader(const char* data, size_t size) : data_(data), size_(data ? size : 0) {}

XmlToken XmlReader::fail() {
  // Nothing after an error is trustworthy; a caller that asks again simply gets End.
  position_ = size_;
  return XmlToken::Error;
}

void XmlReader::appendAttribute(std::string_view name, const char* rawValue, size_t rawLength, bool hasEntity) {
  std::string_view value(rawValue, rawLength);
  if (hasEntity) {
    // Entries beyond the count are left over from earlier tags and are reused with their capacity;
    // the deque grows only when one tag holds more decoded values than any before it.
    if (decodedCount_ == decoded_.size()) decoded_.emplace_back();
    std::string& storage = decoded_[decodedCount_++];
    decodeEntitiesInto(rawValue, rawLength, storage);
    value = storage;
  }
  if (attributeCount_ == attributes_.size()) attributes_.emplace_back();
  attributes_[attributeCount_++] = {name, value};
}

const XmlAttribute* XmlReader::attribute(std::string_view name) const {
  for (size_t i = 0; i < attributeCount_; ++i) {
    if (attributes_[i].name == name) return &attributes_[i];
  }
  return nullptr;
}

bool XmlReader::attrNumber(std::string_view name, double& value) const {
  const XmlAttribute* found = attribute(name);
  if (!found || found->value.empty()) return false;
  // strtod needs a terminated text; numbers are short, so a stack copy almost always does.
  const std::string_view text = found->value;
  char small[64];
  const char* terminated = small;
  // Up to 63 bytes fit with their terminator. Longer text goes through the mutable scratch string,
  // so two threads must not call this on one reader, although it is const.
  if (text.size() < sizeof small) {
    std::memcpy(small, text.data(), text.size());
    small[text.size()] = '\0';
  } else {
    numberScratch_.assign(text);
    terminated = numberScratch_.c_str();
  }
  char* end = nullptr;
  const double parsed = strtodC(terminated, &end);
  // Nothing was converted, and value keeps what the caller had in it. "12px" passes and gives 12.
  if (end == terminated) return false;
  value = parsed;
  return true;
}

XmlToken XmlReader::next() {
  // Second half of a self-closing tag. It returns before the counts are reset, so the name and
  // attributes of that tag can still be read at its EndElement.
  if (pendingEnd_) {
    pendingEnd_ = false;
    return XmlToken::EndElement;
  }
  attributeCount_ = 0;
  decodedCount_ = 0;
  constexpr size_t npos = std::string_view::npos;
  while (position_ < size_) {
    if (data_[position_] != '<') {
      // Mostly short runs of indentation between tags: a plain loop beats a memchr call here.
      const size_t start = position_;
      bool visible = false;
      while (position_ < size_ && data_[position_] != '<') {
        visible |= static_cast<unsigned char>(data_[position_]) > 32;
        ++position_;
      }
      // Set for blank runs too, which are then skipped, so the range of a Text token has to be
      // read before next() is called again.
      textStart_ = start;
      textLength_ = position_ - start;
      if (visible) return XmlToken::Text;
      continue;
    }
    const size_t remaining = size_ - position_;
    const char* at = data_ + position_;
    if (remaining >= 2 && at[1] == '?') {
      // The search starts at the '<' itself, so the shortest instruction it accepts is "<?>",
      // matched at offset 1.
      const size_t close = findText(data_, size_, position_, "?>");
      if (close == npos) return fail();
      position_ = close + 2;
      continue;
    }
    if (remaining >= 4 && std::memcmp(at, "<!--", 4) == 0) {
      const size_t close = findText(data_, size_, position_, "-->");
      if (close == npos) return fail();
      position_ = close + 3;
      continue;
    }
    // Has to be tested before the general "<!" case, which stops at the first '>', a byte that
    // CDATA may contain; the same goes for comments above. Unlike ordinary text, an empty or blank
    // section is still returned as a token.
    if (remaining >= 9 && std::memcmp(at, "<![CDATA[", 9) == 0) {
      const size_t close = findText(data_, size_, position_ + 9, "]]>");
      if (close == npos) return fail();
      textStart_ = position_ + 9;
      textLength_ = close - textStart_;
      position_ = close + 3;
      return XmlToken::Text;
    }
    if (remaining >= 2 && at[1] == '!') {
      const size_t close = findByte(data_, size_, position_ + 2, '>');
      if (close == npos) return fail();
      position_ = close + 1;
      continue;
    }
    if (remaining >= 2 && at[1] == '/') {
      size_t end = position_ + 2;
      while (end < size_ && !is(data_[end], kSpace | kGreater)) ++end;
      // The name ends at white space or '>', so "</a >" gives "a". The search for '>' starts at
      // end because that byte may already be it.
      name_ = std::string_view(data_ + position_ + 2, end - position_ - 2);
      const size_t close = findByte(data_, size_, end, '>');
      if (close == npos) return fail();
      position_ = close + 1;
      return XmlToken::EndElement;
    }
    // A lone '<' as the last byte also arrives here, since each test above asks for more bytes;
    // startTag() turns it into an error.
    return startTag();
  }
  return XmlToken::End;
}

// Called with the position on the '<'. The name must follow at once: "<>" and "< a>" are errors.
XmlToken XmlReader::startTag() {
  ++position_;
  if (position_ >= size_) return fail();
  size_t end = position_;
  while (end < size_ && !is(data_[end], kSpace | kSlash | kGreater)) ++end;
  if (end == position_) return fail();
  name_ = std::string_view(data_ + position_, end - position_);
  position_ = end;
  for (;;) {
    if (position_ >= size_) return fail();
    const char c = data_[position_];
    if (isSpace(c)) {
      ++position_;
      continue;
    }
    if (c == '>') {
      ++position_;
      return XmlToken::StartElement;
    }
    if (c == '/') {
      if (position_ + 1 < size_ && data_[position_ + 1] == '>') {
        // Makes the next call deliver the EndElement, so "<a/>" and "<a></a>" produce the same two
        // tokens.
        pendingEnd_ = true;
        position_ += 2;
        return XmlToken::StartElement;
      }
      return fail();
    }
    // Each round moves forward: c is not white space, '/' or '>' here, so either the name takes a
    // byte or c is '=', which is consumed below and leaves an empty name.
    size_t nameEnd = position_;
    while (nameEnd < size_ && !is(data_[nameEnd], kSpace | kSlash | kEquals | kGreater)) ++nameEnd;
    const std::string_view attributeName(data_ + position_, nameEnd - position_);
    position_ = nameEnd;
    while (position_ < size_ && isSpace(data_[position_])) ++position_;
    if (position_ >= size_ || data_[position_] != '=') {
      // An attribute without '=' gets an empty value. In <a b c="1"> the position already stands
      // on c, which the next round reads as a new attribute.
      appendAttribute(attributeName, data_ + position_, 0, false);
      continue;
    }
    ++position_;
    while (position_ < size_ && isSpace(data_[position_])) ++position_;
    if (position_ >= size_) return fail();
    const char quote = data_[position_];
    if (quote != '"' && quote != '\'') return fail();
    // Values are mostly short numbers: one loop finds the closing quote and notes any '&'.
    size_t close = position_ + 1;
    bool hasEntity = false;
    // Only the same quote character ends the value, so '>', '/' and the other kind of quote may
    // appear inside it.
    while (close < size_ && data_[close] != quote) {
      hasEntity |= data_[close] == '&';
      ++close;
    }
    if (close >= size_) return fail();
    appendAttribute(attributeName, data_ + position_ + 1, close - position_ - 1, hasEntity);
    position_ = close + 1;
  }
}

}  // namespace fx
