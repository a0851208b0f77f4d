// The Windows form of the text, path and file operations: UTF-8 inside, UTF-16 at every system
// call, '\' as the separator the program inserts.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/number_parsing.h"
#include "tests/windows/windows_test_support.h"

namespace {

using fx::test::WideTempFolder;

// "Decke Fläche.xml" as the UTF-8 bytes the program holds, and as the name Windows stores.
const std::string kUtf8Name = "Decke Fl\xC3\xA4" "che.xml";
// Here ä is one UTF-16 unit, while the name above holds it as the two bytes C3 A4. That literal is
// split after \xA4 because a hex escape would otherwise take the following c as another digit.
const std::wstring kWideName = L"Decke Fl\u00E4che.xml";

TEST(WindowsText, ConvertsBetweenUtf8AndUtf16) {
  EXPECT_EQ(fx::toWide(kUtf8Name), kWideName);
  EXPECT_EQ(fx::toUtf8(kWideName.c_str()), kUtf8Name);
  // A character outside the basic plane becomes a surrogate pair and comes back whole.
  const std::string note = "\xF0\x9F\x8E\xB5";
  // The four bytes encode U+1F3B5. Less 0x10000 that is 0xF3B5, whose upper ten bits (0x3C) give
  // the unit 0xD83C and whose lower ten (0x3B5) give 0xDFB5.
  const std::wstring wideNote = fx::toWide(note);
  ASSERT_EQ(wideNote.size(), 2u);
  EXPECT_EQ(wideNote[0], 0xD83C);
  EXPECT_EQ(wideNote[1], 0xDFB5);
  EXPECT_EQ(fx::toUtf8(wideNote.c_str()), note);
}

// A null pointer is a valid argument for toUtf8 and counts as empty text.
TEST(WindowsText, EmptyAndNullGiveEmpty) {
  EXPECT_EQ(fx::toWide(""), L"");
  EXPECT_EQ(fx::toUtf8(nullptr), "");
  EXPECT_EQ(fx::toUtf8(L""), "");
}

TEST(WindowsText, MalformedUtf8BecomesReplacementCharacters) {
  // A lead byte without its continuation: the system decoder substitutes U+FFFD, nothing is lost
  // from the rest of the text.
  const std::wstring wide = fx::toWide("a\xC3(b");
  // The byte after C3 is '(', which cannot continue a sequence. The checks pin the text on both
  // sides of the bad byte and leave open how many U+FFFD stand between.
  EXPECT_EQ(wide.front(), L'a');
  EXPECT_NE(wide.find(L'\uFFFD'), std::wstring::npos);
  EXPECT_EQ(wide.substr(wide.size() - 2), L"(b");
}

TEST(WindowsPaths, JoinInsertsABackslashOnlyWhenNeeded) {
  struct Case {
    const char* folder;
    const char* name;
    const char* joined;
  };
  // An empty folder adds no separator, and one already ending in '\' or '/' is kept as it is. A
  // bare drive "C:" does get a backslash, since "C:x" would mean a path relative to that drive's
  // current folder.
  const Case cases[] = {
      {"", "x", "x"},
      {"C:\\", "x", "C:\\x"},
      {"C:", "x", "C:\\x"},
      {"a/", "b", "a/b"},
      {"a", "b", "a\\b"},
      {"C:\\Users\\vj\\Documents", "Resolume Arena", "C:\\Users\\vj\\Documents\\Resolume Arena"},
      {"\\\\server\\share", "Presets", "\\\\server\\share\\Presets"},
  };
  for (const Case& c : cases) EXPECT_EQ(fx::joinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
}

TEST(WindowsFiles, AUtf8NameReachesTheDiskAsUtf16AndComesBackAsUtf8) {
  WideTempFolder folder;
  const std::string path = fx::joinPath(folder.utf8(), kUtf8Name);
  ASSERT_TRUE(fx::test::writeFile(path, "<XmlState/>"));
  // The file on disk carries the real name, not the UTF-8 bytes read in some code page.
  EXPECT_TRUE(fx::test::wideFileExists((folder.wide() / kWideName).wstring()));

  // The listing returns bare names without the folder, in the same UTF-8 bytes that went into
  // openFile.
  EXPECT_EQ(fx::listFiles(folder.utf8(), ".xml"), std::vector<std::string>{kUtf8Name});
  int64_t time = 0;
  int64_t size = 0;
  ASSERT_TRUE(fx::fileStat(path, time, size));
  EXPECT_EQ(size, 11);
  EXPECT_GT(time, 1600000000);
  std::string text;
  ASSERT_TRUE(fx::readFile(path, text, 1024));
  EXPECT_EQ(text, "<XmlState/>");
}

TEST(WindowsFiles, ForwardSlashesAreAcceptedAsSeparators) {
  WideTempFolder folder;
  ASSERT_TRUE(fx::test::makeFolders(fx::joinPath(folder.utf8(), "Presets\\Advanced Output")));
  // Only the separators differ from the folder just created, so every call below must reach the
  // same place.
  std::string slashed = folder.utf8() + "/Presets/Advanced Output";
  ASSERT_TRUE(fx::test::writeFile(slashed + "/" + kUtf8Name, "abc"));
  EXPECT_EQ(fx::listFiles(slashed, ".xml"), std::vector<std::string>{kUtf8Name});
  // A trailing separator on the folder must change neither the result nor the returned names.
  EXPECT_EQ(fx::listFiles(slashed + "/", ".xml"), std::vector<std::string>{kUtf8Name});
  int64_t time = 0;
  int64_t size = 0;
  EXPECT_TRUE(fx::fileStat(slashed + "/" + kUtf8Name, time, size));
  EXPECT_EQ(size, 3);
}

TEST(WindowsFiles, ListingFiltersFoldersHiddenNamesAndExtensionsAndSortsByBytes) {
  WideTempFolder folder;
  const std::string base = folder.utf8();
  // Names differ in more than case: Windows file names are case-insensitive.
  for (const char* name : {"A.XML", "b.Xml", ".hidden.xml", "xml", "C.xml", "notes.txt"}) {
    ASSERT_TRUE(fx::test::writeFile(fx::joinPath(base, name), "x")) << name;
  }
  ASSERT_TRUE(fx::test::writeFile(fx::joinPath(base, kUtf8Name), "x"));
  ASSERT_TRUE(fx::test::makeFolders(fx::joinPath(base, "x.xml")));
  // The order is by byte value and so puts capitals first: A (0x41), C (0x43), D (0x44), b (0x62).
  // The extension matches in either case, while "xml" has no dot, ".hidden.xml" starts with one
  // and x.xml is a folder.
  const std::vector<std::string> expected = {"A.XML", "C.xml", kUtf8Name, "b.Xml"};
  EXPECT_EQ(fx::listFiles(base, ".xml"), expected);
  // Without an extension filter, the seven files less the hidden one remain; the folder x.xml is
  // still left out.
  EXPECT_EQ(fx::listFiles(base, nullptr).size(), 6u);
  EXPECT_TRUE(fx::listFiles(fx::joinPath(base, "missing"), ".xml").empty());
}

TEST(WindowsFiles, FailuresLeaveOutputsAlone) {
  WideTempFolder folder;
  // Arbitrary start values, so that a write by the failing fileStat would show.
  int64_t time = 7;
  int64_t size = 9;
  EXPECT_FALSE(fx::fileStat(fx::joinPath(folder.utf8(), kUtf8Name), time, size));
  EXPECT_EQ(time, 7);
  EXPECT_EQ(size, 9);
  EXPECT_EQ(fx::openFile(fx::joinPath(folder.utf8(), "missing.xml"), "rb"), nullptr);
  std::string text = "old";
  EXPECT_FALSE(fx::readFile(fx::joinPath(folder.utf8(), "missing.xml"), text, 10));
  // Unlike fileStat, readFile empties its output when it fails, so a caller cannot keep earlier
  // text by passing the same string.
  EXPECT_EQ(text, "");
}

TEST(WindowsFolders, DocumentsAndProfileAreTheShellsKnownFolders) {
  const std::string documents = fx::documentsFolder();
  const std::string profile = fx::profileFolder();
  // These must be assertions that end the test, because substr(1, 2) throws on an empty string.
  ASSERT_FALSE(documents.empty());
  ASSERT_FALSE(profile.empty());
  // Absolute Windows paths: a drive letter and a backslash.
  EXPECT_EQ(documents.substr(1, 2), ":\\") << documents;
  EXPECT_EQ(profile.substr(1, 2), ":\\") << profile;
  const DWORD attributes = ::GetFileAttributesW(fx::toWide(documents).c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, so the directory test below would pass on a missing
  // folder if this did not stop first.
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << documents;
  EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

// Restores the process locale at the end of the scope.
class ScopedLocale {
 public:
  // setlocale with a null name only queries. The result is copied into a string because a later
  // setlocale call may overwrite the buffer it points to.
  explicit ScopedLocale(const char* name) : saved_(std::setlocale(LC_ALL, nullptr)) {
    // An unknown locale name returns null and leaves the current locale unchanged, which active()
    // reports.
    active_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  bool active() const { return active_; }

 private:
  std::string saved_;
  bool active_ = false;
};

TEST(WindowsNumbers, ReadsCLocaleNumbersUnderADecimalCommaLocale) {
  ScopedLocale german("German_Germany.1252");
  // The decimal point is checked as well as the name, since a locale that still used '.' would let
  // the cases pass without proving anything.
  if (!german.active() || std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
    GTEST_SKIP() << "no decimal-comma locale on this system";
  }
  struct Case {
    const char* text;
    double value;
    int consumed;
  };
  // The consumed count includes leading spaces: "  -2.5e3x" gives 2 + 6 = 8. An exponent without
  // digits is not part of the number, so "1e+" stops after 1 character, and "0x" without a hex
  // digit reads just the 0. "1,5" stops at the comma although the active locale would accept it.
  const Case cases[] = {
      {"1.5", 1.5, 3},
      {"1920.000244140625", 1920.000244140625, 17},
      {"1.26361846923828125e-05", 1.26361846923828125e-05, 23},
      {"  -2.5e3x", -2500.0, 8},
      {"1,5", 1.0, 1},
      {".5", 0.5, 2},
      {"5.", 5.0, 2},
      {"1e", 1.0, 1},
      {"1e+", 1.0, 1},
      {"0x1.8p1", 3.0, 7},
      {"-0x10", -16.0, 5},
      {"0x", 0.0, 1},
      {".", 0.0, 0},
      {"abc", 0.0, 0},
      {"", 0.0, 0},
      {"0.1", 0.1, 3},
      {"123456789012345678901234567890", 123456789012345678901234567890.0, 30},
      {"1e400", HUGE_VAL, 5},
      {"1e-400", 0.0, 6},
  };
  for (const Case& c : cases) {
    char* end = nullptr;
    const double value = fx::strtodC(c.text, &end);
    // Exact equality is intended: the result must be the same double the compiler makes of the
    // literal, with overflow giving HUGE_VAL and underflow 0.
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(end - c.text, c.consumed) << c.text;
  }
  char* end = nullptr;
  EXPECT_TRUE(std::isinf(fx::strtodC("-Infinity", &end)));
  EXPECT_TRUE(std::isnan(fx::strtodC("nan", &end)));
  // end comes from the "nan" call, the last to set it, and shows that the whole word was consumed.
  EXPECT_EQ(*end, '\0');
}

}  // namespace
