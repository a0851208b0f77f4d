#include "geometry/only_slices.h"

#include <gtest/gtest.h>

#include <string>

namespace fx {
namespace {

std::string maskText(const std::vector<uint8_t>& mask) {
  std::string text;
  for (uint8_t v : mask) {
    text += v ? '1' : '0';
  }
  return text;
}

struct OnlySlicesCase {
  const char* text;
  size_t count;
  const char* expected;  // one character per slice, slice 1 first
};

class OnlySlices : public ::testing::TestWithParam<OnlySlicesCase> {};

TEST_P(OnlySlices, EnablesWhatTheTextSelects) {
  const OnlySlicesCase& c = GetParam();
  EXPECT_EQ(maskText(parseOnlySlices(c.text, c.count)), c.expected) << "text '" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Table, OnlySlices,
    ::testing::Values(
        // Nothing recognised: everything enabled.
        OnlySlicesCase{"", 4, "1111"}, OnlySlicesCase{"   ", 3, "111"},
        OnlySlicesCase{"xyz", 4, "1111"}, OnlySlicesCase{"-", 2, "11"},
        // Keywords, matched as prefixes, case-insensitive after trimming.
        OnlySlicesCase{"odd", 5, "10101"}, OnlySlicesCase{"  ODD\t", 5, "10101"},
        OnlySlicesCase{"even", 5, "01010"}, OnlySlicesCase{"le", 4, "1010"},
        OnlySlicesCase{"chan", 4, "0101"}, OnlySlicesCase{"oddx", 3, "101"},
        OnlySlicesCase{"odd even", 3, "111"},
        // Numbers and ranges.
        OnlySlicesCase{"2-4", 5, "01110"}, OnlySlicesCase{"4-2", 5, "01110"},
        OnlySlicesCase{"2 - 4", 5, "01110"}, OnlySlicesCase{"3-", 5, "00111"},
        OnlySlicesCase{"3 -  ", 5, "00111"}, OnlySlicesCase{"1;3+5", 5, "10101"},
        OnlySlicesCase{"1,chan", 7, "1101010"}, OnlySlicesCase{"0", 4, "0000"},
        OnlySlicesCase{"0-2", 4, "1100"}, OnlySlicesCase{"-3", 4, "0010"},
        OnlySlicesCase{"2 3", 4, "0110"},
        // A number beyond the count still counts as recognised: nothing is enabled.
        OnlySlicesCase{"9", 4, "0000"}, OnlySlicesCase{"9-", 4, "0001"},
        OnlySlicesCase{"2-999999", 4, "0111"},
        // At most six digits per number: the seventh starts a new one.
        OnlySlicesCase{"1000002", 3, "010"}, OnlySlicesCase{"1-1000000", 4, "1111"},
        OnlySlicesCase{"0000003", 3, "001"},
        // Unknown characters are skipped one at a time.
        OnlySlicesCase{"a1b3", 4, "1010"}, OnlySlicesCase{"\xc3\xa9" "2", 3, "010"},
        // No slices at all.
        OnlySlicesCase{"1-3", 0, ""}));

TEST(OnlySlicesText, LongRepetitiveTextStillSelectsCorrectly) {
  // A text near the parameter's 1 MiB limit, made of overlapping wide ranges and keywords.
  std::string text;
  while (text.size() < (1u << 20) - 32) {
    text += "2-999999,odd;";
  }
  const auto mask = parseOnlySlices(text, 4096);
  ASSERT_EQ(mask.size(), 4096u);
  EXPECT_EQ(mask[0], 1);  // from "odd"
  EXPECT_EQ(mask[1], 1);  // from the range
  EXPECT_EQ(mask[4095], 1);
}

}  // namespace
}  // namespace fx
