// The guide's parameter tables say what the plugin tells a host: the same parameters, groups,
// ranges, defaults and option labels, read through plugMain as a host (and rimflare-render --list)
// reads them.
#include <gtest/gtest.h>

#include <locale>
#include <memory>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/ffgl_abi.h"
#include "host/plugin_library.h"
#include "tests/guide/guide_document.h"
#include "tests/support/paths.h"

namespace {

namespace ff = fx::host::ff;
using fx::host::ParameterInfo;
using fx::test::MarkdownTable;

// Tables are recognised by exactly these titles in this order, and guideRows reads the cells by
// the same positions.
const std::vector<std::string> kParameterHeader = {"Parameter", "Range", "Default", "Options"};
const std::string kNone = "—";

// A row of a parameter table, with the table's group and where it stands.
struct GuideRow {
  std::string group;
  std::string range;
  std::string defaultValue;
  std::string options;
  int tableLine = 0;
};

// Reads the whole text as one number, or gives nothing. The classic locale keeps the point as
// decimal separator whatever the machine is set to. "0.5" ends the stream and is accepted; "0.5x"
// leaves a character behind and is refused.
std::optional<float> number(const std::string& text) {
  std::istringstream stream(text);
  stream.imbue(std::locale::classic());
  float value = 0.0f;
  stream >> value;
  if (stream.fail() || !stream.eof()) return std::nullopt;
  return value;
}

// "0 to 5" as two floats.
bool rangeIs(const std::string& cell, float min, float max) {
  const std::size_t to = cell.find(" to ");
  if (to == std::string::npos) return false;
  // For "0.1 to 6" the separator is at 3, so the parts are "0.1" and, from 7 on, "6". A part that
  // is no number compares unequal to any float. Equality is exact, so the guide must write enough
  // digits to give the same float.
  return number(cell.substr(0, to)) == min && number(cell.substr(to + 4)) == max;
}

std::string joined(const std::vector<std::string>& items, const std::string& separator) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : separator) + item;
  return text;
}

// Empty pieces are kept and a text without the separator comes back as one item, so the count is
// always one more than the separators found.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size()) {
    items.push_back(text.substr(start, at - start));
  }
  items.push_back(text.substr(start));
  return items;
}

// Every row of every parameter table, by parameter name; a name in two rows fails the test.
std::map<std::string, GuideRow> guideRows(const std::string& guide) {
  std::map<std::string, GuideRow> rows;
  const std::string groupSuffix = " group";
  for (const MarkdownTable& table : fx::test::markdownTables(guide)) {
    // Other tables may stand in the same guide and are passed over without complaint.
    if (table.header != kParameterHeader) continue;
    // The heading must be longer than the suffix, so that a group name is left: "Size group" gives
    // "Size". A wrong heading fails the test, but its rows are still read, with an empty group.
    const bool named = table.heading.size() > groupSuffix.size() &&
                       table.heading.compare(table.heading.size() - groupSuffix.size(), groupSuffix.size(),
                                             groupSuffix) == 0;
    EXPECT_TRUE(named) << "the parameter table at line " << table.line << " stands under \"" << table.heading
                       << "\", not under a heading \"<group> group\"";
    const std::string group = named ? table.heading.substr(0, table.heading.size() - groupSuffix.size()) : "";
    for (const std::vector<std::string>& cells : table.rows) {
      // A row of another width is reported and left out, since the fixed indexes below could reach
      // past its end.
      if (cells.size() != kParameterHeader.size()) {
        ADD_FAILURE() << "a row of the table at line " << table.line << " has " << cells.size() << " cells";
        continue;
      }
      // emplace keeps the row already present and returns false for a repeated name, so the first
      // row is the one compared later.
      const bool added = rows.emplace(cells[0], GuideRow{group, cells[1], cells[2], cells[3], table.line}).second;
      EXPECT_TRUE(added) << cells[0] << " has two rows in the guide";
    }
  }
  return rows;
}

// What the guide must say about one parameter, the colour's three parameters counting as one.
void expectRowDescribes(const GuideRow& row, const std::vector<const ParameterInfo*>& parameters) {
  // The first parameter names the row and decides its kind; for a colour that is the red part.
  const ParameterInfo& p = *parameters.front();
  SCOPED_TRACE(p.name + " (table at line " + std::to_string(row.tableLine) + ")");
  EXPECT_EQ(row.group, p.group);
  if (p.type == ff::kTypeOption) {
    EXPECT_EQ(row.range, kNone);
    // The guide shows an option's default by label, while the host holds a value. The label is
    // looked up among the elements, and if none matches, this text stays and appears in the
    // failure message.
    std::string label = "(no option has the value " + std::to_string(p.defaultValue) + ")";
    for (std::size_t e = 0; e < p.elementNames.size(); ++e) {
      if (p.elementValues[e] == p.defaultValue) label = p.elementNames[e];
    }
    EXPECT_EQ(row.defaultValue, label);
    EXPECT_EQ(row.options, joined(p.elementNames, ", "));
    return;
  }
  EXPECT_EQ(row.options, kNone);
  if (p.isText()) {
    EXPECT_EQ(row.range, kNone);
    // Quotes set a real default apart from the word for none: hello is written "hello" with its
    // quotes, an empty text as (empty).
    EXPECT_EQ(row.defaultValue, p.defaultText.empty() ? "(empty)" : "\"" + p.defaultText + "\"");
  } else if (p.type == ff::kTypeEvent) {
    EXPECT_EQ(row.range, kNone);
    // An event's default is a number in the host and a word in the guide; above 0.5 reads as on.
    EXPECT_EQ(row.defaultValue, p.defaultValue > 0.5f ? "on" : "off");
  } else {
    const std::vector<std::string> defaults = split(row.defaultValue, ", ");
    // A colour row lists three defaults, such as "1, 0.5, 0", and a plain number one. The count is
    // asserted because the loop indexes both lists; a mismatch leaves only this function, and the
    // test goes on with the next parameter.
    ASSERT_EQ(defaults.size(), parameters.size()) << "default \"" << row.defaultValue << "\"";
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      // The row has a single range cell, so all parts of a colour must share that range.
      EXPECT_TRUE(rangeIs(row.range, parameters[i]->range.min, parameters[i]->range.max))
          << parameters[i]->name << " ranges from " << parameters[i]->range.min << " to "
          << parameters[i]->range.max << ", the guide says \"" << row.range << "\"";
      EXPECT_EQ(number(defaults[i]), parameters[i]->defaultValue)
          << parameters[i]->name << " defaults to " << parameters[i]->defaultValue << ", the guide says \""
          << defaults[i] << "\"";
    }
  }
}

TEST(GuideParameters, TheTablesListEveryParameterAsTheHostReadsIt) {
  std::string error;
  const std::unique_ptr<fx::host::PluginLibrary> library =
      fx::host::PluginLibrary::load(fx::test::pluginPath(), &error);
  ASSERT_TRUE(library) << error;
  const std::vector<ParameterInfo> parameters = library->parameters();
  ASSERT_FALSE(parameters.empty());
  // Rows are taken out of this map as parameters claim them, so one pass checks both directions: a
  // parameter without a row fails at once, and whatever is left at the end has no parameter.
  std::map<std::string, GuideRow> rows = guideRows(fx::test::guideText());
  ASSERT_FALSE(rows.empty()) << "docs/guide.md has no table headed " << joined(kParameterHeader, " | ");

  for (std::size_t i = 0; i < parameters.size(); ++i) {
    // A colour is one control in a host and one row in the guide: red under the colour's name,
    // then its "_green" and "_blue" parts.
    std::vector<const ParameterInfo*> described = {&parameters[i]};
    // The length is checked before the two neighbours are read. Type and names must both fit, as
    // in "Tint", "Tint_green", "Tint_blue"; otherwise the red parameter is treated as an ordinary
    // one with its own row.
    if (parameters[i].type == ff::kTypeRed && i + 2 < parameters.size() &&
        parameters[i + 1].name == parameters[i].name + "_green" &&
        parameters[i + 2].name == parameters[i].name + "_blue") {
      described = {&parameters[i], &parameters[i + 1], &parameters[i + 2]};
      // Together with the loop's increment this steps past green and blue, which have no rows of
      // their own.
      i += 2;
    }
    const auto row = rows.find(described.front()->name);
    if (row == rows.end()) {
      ADD_FAILURE() << "the guide has no row for the parameter " << described.front()->name;
      continue;
    }
    expectRowDescribes(row->second, described);
    // Erased only after the comparison, because the row is still read through the iterator.
    rows.erase(row);
  }
  for (const auto& [name, row] : rows) {
    ADD_FAILURE() << "the guide's table at line " << row.tableLine << " lists " << name
                  << ", which the plugin does not have";
  }
}

// The reader of the tables, on a small guide with the faults the real one must not have.
TEST(GuideParameters, TheTableReaderSeesHeadingsRowsAndCells) {
  // The second table has other titles, a separator with alignment colons and a code span, so the
  // reader is tried on more than the parameter layout.
  const std::string guide =
      "# Guide\n\n### Size group\n\n| Parameter | Range | Default | Options |\n|---|---|---|---|\n"
      "| Thickness | 0.1 to 6 | 1 | — |\n| Corners | — | Style | Style, Round, Sharp |\n\nText.\n"
      "### Other\n\n| a | b |\n|:-|-:|\n| `x` | y |\n";
  const std::vector<MarkdownTable> tables = fx::test::markdownTables(guide);
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].heading, "Size group");
  EXPECT_EQ(tables[0].header, kParameterHeader);
  ASSERT_EQ(tables[0].rows.size(), 2u);
  EXPECT_EQ(tables[0].rows[1], (std::vector<std::string>{"Corners", "—", "Style", "Style, Round, Sharp"}));
  EXPECT_EQ(tables[1].heading, "Other");
  ASSERT_EQ(tables[1].rows.size(), 1u);
  EXPECT_EQ(fx::test::codeSpan(tables[1].rows[0][0]), "x");
  EXPECT_EQ(fx::test::codeSpan(tables[1].rows[0][1]), "");
  EXPECT_TRUE(rangeIs("0.1 to 6", 0.1f, 6.0f));
  EXPECT_FALSE(rangeIs("0.1 to 5", 0.1f, 6.0f));
  // The dash used for a missing range holds no " to " and must be refused, not read as zeros.
  EXPECT_FALSE(rangeIs("—", 0.0f, 1.0f));
}

}  // namespace
