/*
 * Feeds short XML texts to XmlReader and compares what comes out: token order, names, attributes,
 * text ranges, decoded entities and numbers. The broad cases sit in tables. One helper flattens a
 * whole token stream into a single string, and another runs the same number table under the
 * default locale and under one with a decimal comma. The remaining tests step through next() by
 * hand, because what name(), attributes() and text() return depends on the token read last. The
 * locale test changes state of the whole process and puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "slices/xml_reader.h"

namespace fx {
namespace {

// The token sequence as text: S(name a=v ...) E(name) T(raw) End Error.
std::string tokens(const std::string& text) {
  XmlReader reader(text);
  std::string out;
  // A reader that never reached End or Error would hang the test run. After 1000 tokens the loop
  // gives up and the result ends in "(no end)", which matches no expected string.
  for (int guard = 0; guard < 1000; ++guard) {
    const XmlToken token = reader.next();
    // The space goes in before the token is known, so End and Error are set apart too: "S(a) End",
    // but plain "End" for empty input.
    if (!out.empty()) out += ' ';
    switch (token) {
      case XmlToken::StartElement:
        out += "S(" + std::string(reader.name());
        for (const XmlAttribute& a : reader.attributes()) out += " " + std::string(a.name) + "=" + std::string(a.value);
        out += ")";
        break;
      case XmlToken::EndElement:
        out += "E(" + std::string(reader.name()) + ")";
        break;
      case XmlToken::Text:
        out += "T(" + std::string(reader.text()) + ")";
        break;
      case XmlToken::End:
        return out + "End";
      case XmlToken::Error:
        return out + "Error";
    }
  }
  return out + " (no end)";
}

TEST(XmlReader, TokenSequences) {
  struct Case {
    std::string text, expected;
  };
  // The rows also pin down what the reader leaves alone. Tags need not match ("</b>" closes
  // "<a>"), a repeated attribute is listed twice, and entities in text stay raw. Runs of blanks
  // and control bytes between tags give no Text token, while an empty CDATA section does give one.
  const std::vector<Case> cases = {
      {"", "End"},
      {" \r\n\t<?xml version=\"1.0\" encoding=\"latin1\"?>\n<!-- c -->\n<!DOCTYPE x>\n", "End"},
      {"<a b=\"1\" c='2'/><n/>", "S(a b=1 c=2) E(a) S(n) E(n) End"},
      {"<a>\n  <b x=\"1\">hi &amp; there</b>\n</a>", "S(a) S(b x=1) T(hi &amp; there) E(b) E(a) End"},
      {"<a b c=\"1\">", "S(a b= c=1) End"},
      {"<a b = \"1\"\n\tc\t=\t'x>y'>", "S(a b=1 c=x>y) End"},
      {"<a x=\"1\" x=\"2\">", "S(a x=1 x=2) End"},
      {"<a =\"v\">", "S(a =v) End"},
      {"</>", "E() End"},
      {"</a junk>text", "E(a) T(text) End"},
      {"<a></b></c>", "S(a) E(b) E(c) End"},
      {"lead<a>", "T(lead) S(a) End"},
      {"<![CDATA[]]>", "T() End"},
      {"<![CDATA[ <x> ]]><y/>", "T( <x> ) S(y) E(y) End"},
      {"<?pi?><?>?>", "T(?>) End"},  // "?>" is searched from the '<' itself
      {"<!---->", "End"},
      {"<!-->-->x", "T(-->x) End"},  // so is "-->"
      {"\x01\x02 \x1f<a>", "S(a) End"},
      {"\xC3\xA4", "T(\xC3\xA4) End"},
      {"<\xC3\xA4 \xC3\xA4=\"\xC3\xBC\"/>", "S(\xC3\xA4 \xC3\xA4=\xC3\xBC) E(\xC3\xA4) End"},
      // errors
      {"<a", "Error"},
      {"<", "Error"},
      {"<>", "Error"},
      {"< a>", "Error"},
      {"<a b=\"1>", "Error"},
      {"<a b=1>", "Error"},
      {"<a b=\x01\"1\">", "Error"},
      {"<a b=", "Error"},
      {"<a / >", "Error"},
      {"<a/", "Error"},
      {"<a b", "Error"},
      {"<ok/><?pi", "S(ok) E(ok) Error"},
      {"<!-- open", "Error"},
      {"<![CDATA[ open", "Error"},
      {"<!DOCTYPE", "Error"},
      {"</a", "Error"},
      {"<x><y z=\"1\"/><w", "S(x) S(y z=1) E(y) Error"},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.text), c.expected) << "input: " << c.text;
}

TEST(XmlReader, SelfClosingEndKeepsNameAndAttributesAndTextIsARangeIntoTheInput) {
  const std::string text = "<a x=\"1\" y=\"2\"/> body <b/>";
  XmlReader reader(text);
  ASSERT_EQ(reader.next(), XmlToken::StartElement);
  // The one tag "<a .../>" yields two tokens, and its name and attributes must still be readable
  // at the second.
  ASSERT_EQ(reader.next(), XmlToken::EndElement);
  EXPECT_EQ(reader.name(), "a");
  ASSERT_EQ(reader.attributes().size(), 2u);
  EXPECT_EQ(reader.attributes()[1].value, "2");
  ASSERT_EQ(reader.next(), XmlToken::Text);
  // The first tag takes 16 bytes: "<a" 2, then " x=\"1\"" and " y=\"2\"" 6 each, then "/>" 2. The
  // text " body " follows with its 6 bytes, blanks included.
  EXPECT_EQ(reader.textStart(), 16u);
  EXPECT_EQ(reader.textLength(), 6u);
  // Compares addresses, not characters: the text must point into the caller's buffer, so that
  // buffer has to outlive every use of the range.
  EXPECT_EQ(reader.text().data(), text.data() + 16);
  ASSERT_EQ(reader.next(), XmlToken::StartElement);
  EXPECT_EQ(reader.name(), "b");
  EXPECT_TRUE(reader.attributes().empty());  // cleared for each start tag
}

TEST(XmlReader, ManyDecodedValuesInOneTagAllStayIntactAndAreReusedByTheNextTag) {
  std::string text = "<a";
  // Each value, such as "&lt;7", decodes to something that is not a stretch of the input, so it
  // needs storage of its own. Forty of them in one tag would show storage that moves earlier
  // values as it grows.
  for (int i = 0; i < 40; ++i) text += " x" + std::to_string(i) + "=\"&lt;" + std::to_string(i) + "\"";
  text += "/><b y=\"&amp;\" z=\"plain\"/>";
  XmlReader reader(text);
  ASSERT_EQ(reader.next(), XmlToken::StartElement);
  ASSERT_EQ(reader.attributes().size(), 40u);
  // Checked only after the whole tag is read, when a value spoiled by a later one would differ.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(reader.attributes()[i].value, "<" + std::to_string(i));
  ASSERT_EQ(reader.next(), XmlToken::EndElement);
  ASSERT_EQ(reader.next(), XmlToken::StartElement);
  ASSERT_EQ(reader.attributes().size(), 2u);
  EXPECT_EQ(reader.attributes()[0].value, "&");
  EXPECT_EQ(reader.attributes()[1].value, "plain");
}

TEST(XmlReader, AfterAnErrorItEnds) {
  XmlReader reader(std::string_view("<a b=\"1"));
  EXPECT_EQ(reader.next(), XmlToken::Error);
  // A caller that loops until End therefore also stops after broken input.
  EXPECT_EQ(reader.next(), XmlToken::End);
}

TEST(DecodeEntities, Table) {
  struct Case {
    std::string raw, decoded;
  };
  // Numeric references become UTF-8: &#x800; is the first with three bytes (E0 A0 80) and
  // &#x10000; the first with four. Zero and anything above 10FFFF give U+FFFD, whereas the
  // surrogate D800 is encoded like any other number, as ED A0 80. Names the decoder does not know
  // stay as written.
  const std::vector<Case> cases = {
      {"a&amp;b&lt;&#65;&#x42;&bogus;&", "a&b<AB&bogus;&"},
      {"&gt;&quot;&apos;", ">\"'"},
      {"&#0;", "\xEF\xBF\xBD"},
      {"&#;", "\xEF\xBF\xBD"},
      {"&#x110000;", "\xEF\xBF\xBD"},
      {"&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
      {"&#xD800;", "\xED\xA0\x80"},
      {"&#X7f;&#128;&#x800;&#xFFFF;&#x10000;", "\x7F\xC2\x80\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80"},
      {"&#65x;", "A"},           // reading stops at the first non-digit
      {"&#xZ;", "\xEF\xBF\xBD"},  // nothing readable gives 0
      {"&;", "&;"},
      {"&AMP;", "&AMP;"},
      {"&#99999999;", "\xEF\xBF\xBD"},
      {"&#4294967361;", "\xEF\xBF\xBD"},  // 2^32 + 65 is out of range, not 'A'
      {"&123456789012;", "&123456789012;"},    // ';' 13 bytes after '&': literal
      {"&12345678901;", "&12345678901;"},      // 11-byte name, unknown: kept with & and ;
      {"& amp;", "& amp;"},
      {"&&amp;", "&&amp;"},  // the first '&' finds the ';' and names "&amp"
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeEntities(c.raw.data(), c.raw.size()), c.decoded) << c.raw;
}

TEST(DecodeEntities, AppliesToAttributeValuesButNeverToText) {
  // The same entity stands in the value and in the text, so a caller that wants plain text has to
  // decode it itself.
  XmlReader reader(std::string_view("<a v=\"x&lt;y\">p&lt;q</a>"));
  ASSERT_EQ(reader.next(), XmlToken::StartElement);
  EXPECT_EQ(reader.attribute("v")->value, "x<y");
  ASSERT_EQ(reader.next(), XmlToken::Text);
  EXPECT_EQ(reader.text(), "p&lt;q");
}

struct NumberCase {
  // Pasted between double quotes into a tag, so it must not contain a double quote itself.
  // Entities in it are decoded before the number is read.
  std::string value;
  bool ok;
  // Not looked at when ok is false.
  double expected;
};

void expectNumbers(const std::vector<NumberCase>& cases) {
  for (const NumberCase& c : cases) {
    const std::string text = "<a n=\"" + c.value + "\"/>";
    XmlReader reader(text);
    ASSERT_EQ(reader.next(), XmlToken::StartElement);
    // No case expects -7, so a failed read that still wrote to its output would be noticed.
    double value = -7.0;
    EXPECT_EQ(reader.attrNumber("n", value), c.ok) << c.value;
    if (!c.ok) {
      EXPECT_EQ(value, -7.0) << c.value;
    } else if (std::isnan(c.expected)) {
      // NaN is unequal to itself, so the equality check below could not pass for it.
      EXPECT_TRUE(std::isnan(value)) << c.value;
    } else {
      EXPECT_EQ(value, c.expected) << c.value;
    }
  }
}

const std::vector<NumberCase>& numberCases() {
  // Built once, on the first call, and shared by both locale tests. Trailing text is ignored
  // ("12px" is 12), hexadecimal floats are read ("0x1.8p1" is 1.5 * 2 = 3), and an overflow still
  // succeeds with infinity.
  static const std::vector<NumberCase> cases = {
      {"1920.5", true, 1920.5},
      {"  -3.25e2px", true, -325.0},
      {"+7", true, 7.0},
      {"1.26361846923828125e-05", true, 1.26361846923828125e-05},
      {"0x1.8p1", true, 3.0},
      {"inf", true, INFINITY},
      {"-Infinity", true, -INFINITY},
      {"nan", true, NAN},
      {"12px", true, 12.0},
      {".5", true, 0.5},
      {"1e999", true, HUGE_VAL},
      {"", false, 0},
      {"px", false, 0},
      {"   ", false, 0},
      {",5", false, 0},
      {std::string(100, ' ') + "2.5", true, 2.5},  // longer than any short copy
      {"&#x31;&#x2E;5", true, 1.5},               // decoded before it is read
  };
  return cases;
}

TEST(XmlReaderNumbers, ReadLikeStrtodInTheCLocale) {
  expectNumbers(numberCases());
  XmlReader reader(std::string_view("<a n=\"1\" n=\"2\"/>"));
  reader.next();
  double value = 0;
  EXPECT_TRUE(reader.attrNumber("n", value));
  EXPECT_EQ(value, 1.0);  // the first attribute of that name
  EXPECT_FALSE(reader.attrNumber("missing", value));
}

// Hosts may run with a decimal-comma locale; plain strtod would then read "1920.5" as 1920.
TEST(XmlReaderNumbers, IgnoreADecimalCommaProcessLocale) {
  // With nullptr setlocale only asks. The answer is copied because a later setlocale call may
  // overwrite the string it points to.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  // The condition itself switches the locale. On failure it returns null and leaves the locale as
  // it was, so the skip has nothing to restore.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/setup makes it)";
  // Proof that the locale really is in force for the standard function.
  EXPECT_EQ(std::strtod("1920.5", nullptr), 1920.0);
  // A failed ASSERT inside the helper returns from the helper only, so the locale is still
  // restored below.
  expectNumbers(numberCases());
  std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace
}  // namespace fx
