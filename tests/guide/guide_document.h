#pragma once

#include <string>
#include <vector>

namespace fx::test {

// One table of a Markdown document: the heading it stands under, its header cells and its rows,
// every cell trimmed of the spaces around it.
struct MarkdownTable {
  std::string heading;
  int line = 0;  // of the header row, from 1
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
};

std::vector<MarkdownTable> markdownTables(const std::string& markdown);

// The text of a code span, `like this`, that makes up the whole cell; "" when the cell is not one.
std::string codeSpan(const std::string& cell);

// The VJ's guide as it is in the source tree.
std::string guideText();

}  // namespace fx::test
