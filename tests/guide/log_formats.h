#pragma once

#include <string>
#include <vector>

namespace fx::test {

// A printf-style format of a line the plugin hands to the host's log, and where it is written.
struct LogFormat {
  std::string format;
  std::string place;  // "file:line"
};

// The log line formats of C++ source text, read from the calls that write them: the format of every
// logMessage call, and every format beginning with "KORVA" given to formatText or snprintf (lines
// formatted first and logged with logMessage("%s", ...)). Adjacent string literals are joined and
// their escapes resolved; comments are skipped. A logMessage call whose format is not written out
// as literals (other than the pass-through "%s") is returned with an empty format, so that a
// caller can refuse it.
std::vector<LogFormat> logFormatsOf(const std::string& source, const std::string& fileName);

// Every log line format of the .h and .cpp files under the given folders of the source tree.
std::vector<LogFormat> productLogFormats(const std::vector<std::string>& folders);

// Whether a line as the guide shows it (each conversion of the format written as a placeholder in
// angle brackets, "<count>") is a line of this format.
bool guideLineMatches(const std::string& format, const std::string& guideLine);

}  // namespace fx::test
