/*
 * Gathers the printf formats that C++ sources log and compares them with lines written in a guide.
 * productLogFormats reads the source files below the given folders and passes each text to
 * logFormatsOf, which cuts it into tokens, finds the calls by name and takes the format from their
 * arguments. The work rests on tokens alone, so a format is seen only where it stands as string
 * literals inside the call. guideLineMatches then sets one such format against one guide line.
 */
#include "tests/guide/log_formats.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "platform/files.h"
#include "tests/support/paths.h"

namespace fx::test {
namespace {

// Punctuation becomes kOther, one character per token. Comments, numbers and character literals
// leave no token at all.
enum class Kind { kIdentifier, kString, kOther };

struct Token {
  Kind kind = Kind::kOther;
  std::string text;  // a string literal's value, escapes resolved
  int line = 0;
};

// The cast matters: isalnum is undefined for negative values, which a plain char can hold for
// bytes outside ASCII.
bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

char escaped(char c) {
  switch (c) {
    case 'n': return '\n';
    case 't': return '\t';
    case '0': return '\0';
    default: return c;  // \\ \" \' and the rest stand for themselves here
  }
}

// Just enough of C++'s lexical rules to find the string literals and names outside comments: raw
// strings (the shader texts), character literals and digit separators are stepped over whole.
std::vector<Token> tokens(const std::string& source) {
  std::vector<Token> result;
  int line = 1;
  std::size_t i = 0;
  // Counts the newlines in the stretch being skipped, so line stays right across block comments
  // and raw strings. A token has to take its line before this is called, or it would carry the
  // line of its end.
  auto advanceTo = [&](std::size_t end) {
    line += static_cast<int>(std::count(source.begin() + static_cast<long>(i), source.begin() + static_cast<long>(end), '\n'));
    i = end;
  };
  while (i < source.size()) {
    const char c = source[i];
    if (source.compare(i, 2, "//") == 0) {
      advanceTo(std::min(source.find('\n', i), source.size()));
    } else if (source.compare(i, 2, "/*") == 0) {
      const std::size_t end = source.find("*/", i + 2);
      advanceTo(end == std::string::npos ? source.size() : end + 2);
    } else if (c == '"') {
      Token token{Kind::kString, "", line};
      std::size_t j = i + 1;
      for (; j < source.size() && source[j] != '"'; ++j) {
        // A backslash takes the next character with it, so an escaped quote does not end the
        // literal.
        token.text += source[j] == '\\' && j + 1 < source.size() ? escaped(source[++j]) : source[j];
      }
      result.push_back(token);
      advanceTo(std::min(j + 1, source.size()));
    } else if (c == '\'') {
      std::size_t j = i + 1;
      while (j < source.size() && source[j] != '\'') j += source[j] == '\\' ? 2 : 1;
      // A backslash moves j by two and may carry it past the end, hence the limit.
      advanceTo(std::min(j + 1, source.size()));
    } else if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
      // A digit separator must be consumed with its number: the apostrophe in 1'000 would
      // otherwise open a character literal and swallow the code after it.
      std::size_t j = i;
      while (j < source.size() && (isIdentifierChar(source[j]) || source[j] == '.' || source[j] == '\'')) ++j;
      advanceTo(j);
    } else if (isIdentifierChar(c)) {
      std::size_t j = i;
      while (j < source.size() && isIdentifierChar(source[j])) ++j;
      const std::string word = source.substr(i, j - i);
      // Testing the last letter covers the prefixed forms too, such as LR and u8R.
      if (j < source.size() && source[j] == '"' && !word.empty() && word.back() == 'R') {
        // R"delimiter( ... )delimiter"
        const std::size_t open = source.find('(', j);
        // The text between the quote and the parenthesis is the delimiter, so R"src( ends only at
        // )src". A shorter quote inside is part of the text, and escapes are left unresolved.
        const std::string close = ")" + source.substr(j + 1, open - j - 1) + "\"";
        const std::size_t end = source.find(close, open);
        Token token{Kind::kString, source.substr(open + 1, end - open - 1), line};
        result.push_back(token);
        advanceTo(end == std::string::npos ? source.size() : end + close.size());
      } else {
        result.push_back(Token{Kind::kIdentifier, word, line});
        advanceTo(j);
      }
    } else {
      if (std::isspace(static_cast<unsigned char>(c)) == 0) result.push_back(Token{Kind::kOther, std::string(1, c), line});
      advanceTo(i + 1);
    }
  }
  return result;
}

// The arguments of the call whose "(" is at `open`, each as its tokens.
std::vector<std::vector<Token>> arguments(const std::vector<Token>& all, std::size_t open) {
  // Starting with one empty argument means front() is valid even for a call with empty
  // parentheses.
  std::vector<std::vector<Token>> result(1);
  int depth = 0;
  for (std::size_t i = open; i < all.size(); ++i) {
    const Token& t = all[i];
    if (t.kind == Kind::kOther && (t.text == "(" || t.text == "[" || t.text == "{")) {
      // The call's own opening bracket is dropped; nested ones fall through and stay in the
      // argument. Only commas at depth 1 separate, so count(a, b) inside a call remains one
      // argument.
      if (depth++ == 0) continue;
    } else if (t.kind == Kind::kOther && (t.text == ")" || t.text == "]" || t.text == "}")) {
      if (--depth == 0) break;
    } else if (depth == 1 && t.kind == Kind::kOther && t.text == ",") {
      result.emplace_back();
      continue;
    }
    result.back().push_back(t);
  }
  return result;
}

// The value of an argument made of string literals alone (adjacent ones join), else nothing.
bool literalValue(const std::vector<Token>& argument, std::string* value) {
  if (argument.empty()) return false;
  // Cleared for each attempt, but a refused argument can leave its first literals behind, so the
  // value counts only when the result is true.
  value->clear();
  for (const Token& t : argument) {
    if (t.kind != Kind::kString) return false;
    *value += t.text;
  }
  return true;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

// Loggers must show a literal format, while formatters are listed only when their text begins with
// the product's prefix. After a match the scan moves on by one token, not past the call, so calls
// nested in the arguments are visited as well.
std::vector<LogFormat> logFormatsOf(const std::string& source, const std::string& fileName) {
  static const std::set<std::string> kLoggers = {"logMessage"};
  static const std::set<std::string> kFormatters = {"formatText", "snprintf"};
  // Names that may stand before a call; any other name before one makes it a declaration.
  static const std::set<std::string> kBeforeCall = {"return", "else"};
  const std::vector<Token> all = tokens(source);
  std::vector<LogFormat> formats;
  for (std::size_t i = 0; i + 1 < all.size(); ++i) {
    const Token& name = all[i];
    if (name.kind != Kind::kIdentifier || all[i + 1].text != "(") continue;
    const bool logger = kLoggers.count(name.text) > 0;
    if (!logger && kFormatters.count(name.text) == 0) continue;
    // "void logMessage(" has a name before it and is skipped as a declaration, "return
    // formatText(" is kept, and in "std::snprintf(" the token before is a colon, so it is a call.
    if (i > 0 && all[i - 1].kind == Kind::kIdentifier && kBeforeCall.count(all[i - 1].text) == 0) continue;
    const std::string place = fileName + ":" + std::to_string(name.line);
    const std::vector<std::vector<Token>> args = arguments(all, i + 1);
    std::string value;
    if (logger) {
      if (!literalValue(args.front(), &value)) {
        // An empty format marks a call whose text cannot be read here; the place lets the caller
        // report it.
        formats.push_back(LogFormat{"", place});
      } else if (value != "%s") {
        formats.push_back(LogFormat{value, place});
      }
      continue;
    }
    for (const std::vector<Token>& argument : args) {
      // The first argument made purely of literals is taken as the format, which skips the buffer
      // and size of snprintf. The break keeps later literals, which are values, out of the list.
      if (!literalValue(argument, &value)) continue;
      if (startsWith(value, "KORVA")) formats.push_back(LogFormat{value, place});
      break;
    }
  }
  return formats;
}

std::vector<LogFormat> productLogFormats(const std::vector<std::string>& folders) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (const std::string& folder : folders) {
    // The iterator throws when a folder does not exist, so a misspelt name cannot pass as a folder
    // without log lines.
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(sourceDir()) / folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension == ".h" || extension == ".cpp") files.push_back(entry.path());
    }
  }
  // Directory order is unspecified; sorting gives the same list, and the same order of failures,
  // on each run.
  std::sort(files.begin(), files.end());
  std::vector<LogFormat> formats;
  for (const fs::path& file : files) {
    std::string text;
    fx::readFile(file.string(), text, kMostSourceBytes);
    const std::string name = fs::relative(file, sourceDir()).generic_string();
    for (LogFormat& format : logFormatsOf(text, name)) formats.push_back(std::move(format));
  }
  return formats;
}

bool guideLineMatches(const std::string& format, const std::string& guideLine) {
  // Each conversion ("%s", "%u", "%zu", "%.2f", ...) stands for a placeholder "<...>" (at least one
  // character, no angle brackets); "%%" for "%"; every other character for itself.
  std::size_t at = 0;  // in guideLine
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A "%" at the very end of the format has no conversion after it and is compared as an
    // ordinary character.
    if (format[i] != '%' || i + 1 >= format.size() || format[i + 1] == '%') {
      if (at >= guideLine.size() || guideLine[at] != format[i]) return false;
      ++at;
      // Steps over the second sign of "%%", which matches a single "%" in the guide.
      i += format[i] == '%' ? 1 : 0;
      continue;
    }
    // Flags, width, precision and length, then the conversion character.
    i = format.find_first_not_of("-+ #0123456789.hlzjtL", i + 1);
    // i now rests on the conversion character, the f of "%.2f", and the loop steps past it. If the
    // format ends before one, nothing matches.
    if (i == std::string::npos) return false;
    // The first bracket after "<" must be ">", so "<a<b>" is refused, and so is the empty "<>".
    // For "(<code>)" the comparison goes on at the closing parenthesis.
    const std::size_t close = guideLine.find_first_of("<>", at + 1);
    if (at >= guideLine.size() || guideLine[at] != '<' || close == std::string::npos || guideLine[close] != '>' ||
        close == at + 1) {
      return false;
    }
    at = close + 1;
  }
  // Both texts must end together: "(<code>) again" has characters left over and fails.
  return at == guideLine.size();
}

}  // namespace fx::test
