/*
 * Reads Markdown pipe tables line by line into header and row cells, so that tests can compare a
 * document with the product. markdownTables remembers the last heading it passed and gives it to
 * each table found below it. cells and trimmed cut a line into bare texts, from which codeSpan can
 * take the backticks. Nothing is kept between calls.
 */
#include "tests/guide/guide_document.h"

#include <sstream>

#include "platform/files.h"
#include "tests/support/paths.h"

namespace fx::test {
namespace {

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // A blank text has no first character to keep, and substr would throw on npos.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool isTableLine(const std::string& line) { return !line.empty() && line[0] == '|'; }

// The cells of "| a | b |". A pipe inside a code span still separates cells in the tables this
// reads, as it does in GitHub's Markdown; the guide writes none.
std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> result;
  std::string text = trimmed(line);
  // The outer pipes go first, or the leading one would yield an empty first cell: "| a | b |"
  // becomes " a | b " and then "a" and "b".
  if (!text.empty() && text.front() == '|') text.erase(0, 1);
  if (!text.empty() && text.back() == '|') text.pop_back();
  std::istringstream parts(text);
  for (std::string cell; std::getline(parts, cell, '|');) result.push_back(trimmed(cell));
  return result;
}

bool isSeparator(const std::string& line) {
  if (!isTableLine(line)) return false;
  return line.find_first_not_of("|-: \t") == std::string::npos;
}

}  // namespace

std::vector<MarkdownTable> markdownTables(const std::string& markdown) {
  std::vector<std::string> lines;
  std::istringstream input(markdown);
  for (std::string line; std::getline(input, line);) lines.push_back(line);
  std::vector<MarkdownTable> tables;
  std::string heading;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].empty() && lines[i][0] == '#') {
      heading = trimmed(lines[i].substr(lines[i].find_first_not_of('#')));
      continue;
    }
    // A table starts only where a separator such as "|:-|-:|" follows directly; a lone pipe line
    // is passed over as text.
    if (!isTableLine(lines[i]) || i + 1 >= lines.size() || !isSeparator(lines[i + 1])) continue;
    MarkdownTable table;
    table.heading = heading;
    table.line = static_cast<int>(i + 1);
    table.header = cells(lines[i]);
    std::size_t row = i + 2;
    for (; row < lines.size() && isTableLine(lines[row]); ++row) table.rows.push_back(cells(lines[row]));
    tables.push_back(std::move(table));
    // The loop's own increment then lands on the first line after the table, which may be a
    // heading.
    i = row - 1;
  }
  return tables;
}

std::string codeSpan(const std::string& cell) {
  // The size check comes first because a single backtick would pass as both the opening and the
  // closing one.
  if (cell.size() < 2 || cell.front() != '`' || cell.back() != '`') return "";
  const std::string inner = cell.substr(1, cell.size() - 2);
  return inner.find('`') == std::string::npos ? inner : "";
}

std::string guideText() {
  std::string text;
  fx::readFile(sourceDir() + "/docs/guide.md", text, kMostSourceBytes);
  return text;
}

}  // namespace fx::test
