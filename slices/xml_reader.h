#pragma once

#include <cstddef>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fx {

enum class XmlToken { StartElement, EndElement, Text, End, Error };

// Views valid until the next call of next(): the name points into the input, and so does the
// value unless it held an entity reference, in which case it points to the decoded copy.
struct XmlAttribute {
  std::string_view name;
  std::string_view value;  // entities decoded
};

// A lenient one-pass pull tokenizer over XML held in memory, made for the host's Advanced Output
// files: no validation, no tag matching, no tree. Names, attribute values without entities and
// text tokens are ranges into the input, never copied; only values that hold an entity reference
// are decoded, into storage reused from token to token. The input must outlive the reader.
class XmlReader {
 public:
  XmlReader(const char* data, size_t size);
  explicit XmlReader(std::string_view text) : XmlReader(text.data(), text.size()) {}
  // Attribute views may point into this reader's own storage.
  XmlReader(const XmlReader&) = delete;
  XmlReader& operator=(const XmlReader&) = delete;

  XmlToken next();

  // Name of the element of the last StartElement or EndElement token.
  std::string_view name() const { return name_; }
  // Attributes of the last StartElement, in document order, duplicates kept.
  std::span<const XmlAttribute> attributes() const { return {attributes_.data(), attributeCount_}; }
  // Range of the last Text token inside the input, raw.
  size_t textStart() const { return textStart_; }
  size_t textLength() const { return textLength_; }
  std::string_view text() const { return {data_ + textStart_, textLength_}; }

  // The first attribute of that name, or null.
  const XmlAttribute* attribute(std::string_view name) const;
  // The first attribute of that name read as a number like strtod in the C locale (leading white
  // space, sign, exponent, hexadecimal, inf, nan; trailing bytes ignored). False when there is no
  // such attribute, it is empty, or no byte of it could be read as a number.
  bool attrNumber(std::string_view name, double& value) const;

 private:
  XmlToken startTag();
  XmlToken fail();
  void appendAttribute(std::string_view name, const char* rawValue, size_t rawLength, bool hasEntity);

  const char* data_;
  size_t size_;
  size_t position_ = 0;
  size_t textStart_ = 0;
  size_t textLength_ = 0;
  bool pendingEnd_ = false;
  std::string_view name_;
  std::vector<XmlAttribute> attributes_;
  size_t attributeCount_ = 0;
  // Decoded values; a deque, so that growing it never moves the strings the views point into.
  std::deque<std::string> decoded_;
  size_t decodedCount_ = 0;
  mutable std::string numberScratch_;
};

// Decoded copy of an attribute value: the five named entities and numeric references (decimal or
// hexadecimal; 0 or beyond U+10FFFF become U+FFFD); anything else, or an '&' without a ';' within
// 12 bytes, is kept as it is.
std::string decodeEntities(const char* data, size_t count);
// The same into a reused string.
void decodeEntitiesInto(const char* data, size_t count, std::string& out);

}  // namespace fx
