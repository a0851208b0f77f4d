// libFuzzer target: the XML tokenizer, its number reading and entity decoding on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "slices/xml_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  // The whole input as one attribute value.
  const std::string decoded = fx::decodeEntities(text, size);
  if (decoded.size() > size * 4 + 4) __builtin_trap();  // a reference never grows beyond 4 bytes

  fx::XmlReader reader(text, size);
  size_t tokens = 0;
  for (;;) {
    const fx::XmlToken token = reader.next();
    if (token == fx::XmlToken::End || token == fx::XmlToken::Error) break;
    if (++tokens > size + 1) __builtin_trap();  // every token consumes input (a self-closing tag two)
    if (token == fx::XmlToken::Text) {
      if (reader.textStart() + reader.textLength() > size) __builtin_trap();
      continue;
    }
    double value = 0.0;
    for (const fx::XmlAttribute& attribute : reader.attributes()) {
      reader.attrNumber(attribute.name, value);
    }
  }
  // After the end, the reader stays at the end.
  const fx::XmlToken after = reader.next();
  if (after != fx::XmlToken::End && after != fx::XmlToken::EndElement) __builtin_trap();
  return 0;
}
