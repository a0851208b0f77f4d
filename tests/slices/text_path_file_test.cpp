/*
 * Checks the platform helpers that join paths, trim and lower-case text, hash bytes, and list,
 * read, stat and open files, plus the lookup of the Documents folder on systems other than
 * Windows. Pure string functions run against literal tables, while the file functions work on real
 * files that each test writes into its own TempFolder. The folder lookup depends on process-wide
 * environment variables, so those tests change them through a scope object that puts the old
 * values back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/folders.h"
#if !defined(_WIN32)
#include "platform/posix/xdg_user_dirs.h"
#endif
#include "platform/digest.h"
#include "platform/text.h"
#include "tests/slices/slices_test_support.h"

namespace fx {
namespace {

using test::TempFolder;

TEST(JoinPath, InsertsTheSeparatorOnlyWhenNeeded) {
  struct Case {
    std::string folder, name, joined;
  };
  // The separator a join inserts is the platform's own, but a trailing slash or backslash already
  // present counts as one on every platform. An empty folder adds nothing, so "x" stays relative
  // instead of becoming "/x".
  const std::string sep(1, kPathSeparator);
  const std::vector<Case> cases = {
      {"", "x", "x"},
      {"C:\\", "x", "C:\\x"},
      {"a/", "b", "a/b"},
      {"a", "b", "a" + sep + "b"},
      {"/home/u", "", "/home/u" + sep},
      {"a", "../b", "a" + sep + "../b"},  // the name is not inspected
  };
  for (const Case& c : cases) EXPECT_EQ(joinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
}

TEST(Trim, RemovesSpaceAndControlBytesOnlyAtTheEnds) {
  EXPECT_EQ(trim("\t a b \r\n"), "a b");
  EXPECT_EQ(trim("   "), "");
  EXPECT_EQ(trim(""), "");
  // 0xC3 is -61 where char is signed, so a plain signed comparison with the space character would
  // strip it as a control byte.
  EXPECT_EQ(trim("\xC3\xA4 "), "\xC3\xA4");  // a leading byte above 127 is kept
  // The explicit length keeps all three bytes, NUL, 'x' and 0x1F; without it the string would end
  // at the NUL and be empty.
  EXPECT_EQ(trim(std::string("\0x\x1f", 3)), "x");
}

TEST(ToLowerAscii, ChangesOnlyAsciiCapitals) {
  // The literal is split because a hex escape takes every hex digit that follows, and the B and C
  // would be read as part of it.
  EXPECT_EQ(toLowerAscii("\xC3\x84" "BC.XML"), "\xC3\x84" "bc.xml");
  // '@' and '[' are the neighbours of 'A' and 'Z' in ASCII, so a range that is off by one at
  // either end shows here.
  EXPECT_EQ(toLowerAscii("[@Z]"), "[@z]");
}

TEST(HashBytes, IsFnv1aFromTheProgramSeedAndChains) {
  EXPECT_EQ(hashBytes("", 0, kHashSeed), kHashSeed);
  EXPECT_EQ(hashBytes("abc", 3, kHashSeed), 0xe16801510db89efdULL);
  // Passing the hash of "ab" as the seed for "c" gives the hash of "abc", so data can be hashed
  // piece by piece.
  EXPECT_EQ(hashBytes("c", 1, hashBytes("ab", 2, kHashSeed)), 0xe16801510db89efdULL);
  // The usual FNV-1a 64 offset basis gives the published value for "a".
  EXPECT_EQ(hashBytes("a", 1, 0xcbf29ce484222325ULL), 0xaf63dc4c8601ec8cULL);
}

TEST(ListFiles, FiltersByExtensionWithoutCaseSkipsHiddenAndFoldersSortsByBytes) {
  TempFolder folder;
#if defined(_WIN32)
  // Windows file names ignore case, so "A.XML" and "a.xml" would be one file: other letters give
  // the same mix of capitals.
  for (const char* name : {"a.xml", "B.xml", "C.XML", "d.Xml", ".hidden.xml", "xml", "notes.txt", "x.xmlx"}) {
    folder.write(name, "1");
  }
  folder.makeFolder("x.xml");
  EXPECT_EQ(listFiles(folder.path(), ".xml"), (std::vector<std::string>{"B.xml", "C.XML", "a.xml", "d.Xml"}));
  EXPECT_EQ(listFiles(folder.path(), ".XML"), (std::vector<std::string>{"B.xml", "C.XML", "a.xml", "d.Xml"}));
  EXPECT_EQ(listFiles(folder.path(), nullptr),
            (std::vector<std::string>{"B.xml", "C.XML", "a.xml", "d.Xml", "notes.txt", "x.xmlx", "xml"}));
#else
  for (const char* name : {"a.xml", "B.xml", "A.XML", "b.Xml", ".hidden.xml", "xml", "notes.txt", "x.xmlx"}) {
    folder.write(name, "1");
  }
  folder.makeFolder("x.xml");
  // Byte order puts capitals first: 'A' (0x41), 'B' (0x42), then 'a' (0x61). The name "xml" is
  // left out because it lacks the dot.
  EXPECT_EQ(listFiles(folder.path(), ".xml"), (std::vector<std::string>{"A.XML", "B.xml", "a.xml", "b.Xml"}));
  EXPECT_EQ(listFiles(folder.path(), ".XML"), (std::vector<std::string>{"A.XML", "B.xml", "a.xml", "b.Xml"}));
  EXPECT_EQ(listFiles(folder.path(), nullptr),
            (std::vector<std::string>{"A.XML", "B.xml", "a.xml", "b.Xml", "notes.txt", "x.xmlx", "xml"}));
#endif
  EXPECT_EQ(listFiles(folder.path(), ""), listFiles(folder.path(), nullptr));
  // A folder that does not exist gives an empty list, the same result as one without matches.
  EXPECT_TRUE(listFiles(folder.path("missing"), ".xml").empty());
}

TEST(ListFiles, OrdersBytesAboveAsciiAfterAsciiAndShorterFirst) {
  TempFolder folder;
  // '.' (0x2E) sorts before 'b', which puts "a.xml" ahead of "ab.xml". 0xC3 must compare as 195,
  // above 'z' at 122; as a signed value it would come first.
  for (const char* name : {"\xC3\xA4.xml", "z.xml", "ab.xml", "a.xml"}) folder.write(name, "1");
  EXPECT_EQ(listFiles(folder.path(), ".xml"),
            (std::vector<std::string>{"a.xml", "ab.xml", "z.xml", "\xC3\xA4.xml"}));
}

TEST(ListFiles, SkipsLinksToFoldersAndKeepsLinksToFiles) {
  TempFolder folder;
  folder.makeFolder("real");
  // This file also shows that the listing does not descend: "real/f.xml" appears in the result
  // only through the link beside its folder.
  const std::string file = folder.write("real/f.xml", "1");
#if defined(_WIN32)
  // Windows makes symbolic links only with a privilege, and Wine makes none: then there is no link
  // to list.
  std::error_code error;
  std::filesystem::create_directory_symlink(folder.path("real"), folder.path("dirlink.xml"), error);
  // The second link is tried only if the first succeeded, since a success here would clear the
  // earlier error.
  if (!error) std::filesystem::create_symlink(file, folder.path("filelink.xml"), error);
  if (error) GTEST_SKIP() << "cannot make symbolic links here: " << error.message();
#else
  std::filesystem::create_directory_symlink(folder.path("real"), folder.path("dirlink.xml"));
  std::filesystem::create_symlink(file, folder.path("filelink.xml"));
#endif
  EXPECT_EQ(listFiles(folder.path(), ".xml"), (std::vector<std::string>{"filelink.xml"}));
}

TEST(ReadFile, ReadsUpToTheLimitAndFailsBeyondIt) {
  TempFolder folder;
  struct Case {
    size_t fileBytes, limit;
    bool ok;
  };
  // Sizes around the 64 KiB chunk too, where a wrong comparison would show.
  const std::vector<Case> cases = {{0, 0, true},          {10, 10, true},         {11, 10, false},
                                   {65536, 65536, true},  {65537, 65536, false},  {200000, 200000, true},
                                   {200001, 200000, false}, {100, 1000, true}};
  for (const Case& c : cases) {
    std::string bytes(c.fileBytes, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    const std::string path = folder.write("f.bin", bytes);
    // Old content shows whether the output is replaced rather than appended to; the empty file
    // must leave "".
    std::string out = "stale";
    EXPECT_EQ(readFile(path, out, c.limit), c.ok) << c.fileBytes << " bytes, limit " << c.limit;
    if (c.ok) {
      EXPECT_EQ(out, bytes);
    } else {
      // A file over the limit may leave a partial result, but only an unaltered beginning of the
      // file and no more than the limit: for 11 bytes with limit 10, at most the first 10.
      EXPECT_LE(out.size(), c.limit);
      EXPECT_EQ(out, bytes.substr(0, out.size()));
    }
  }
  std::string out = "stale";
  EXPECT_FALSE(readFile(folder.path("missing"), out, 100));
  EXPECT_EQ(out, "");
}

TEST(FileStat, GivesTimeAndSizeAndLeavesOutputsAloneOnFailure) {
  TempFolder folder;
  const std::string path = folder.write("f.xml", "12345");
  test::setModifiedTime(path, 1700000000);
  int64_t time = -1;
  int64_t size = -1;
  ASSERT_TRUE(fileStat(path, time, size));
  EXPECT_EQ(time, 1700000000);
  EXPECT_EQ(size, 5);
  // Unlike readFile, which empties its output for a missing file, a failed fileStat must keep both
  // values the caller passed in.
  time = 42;
  size = 43;
  EXPECT_FALSE(fileStat(folder.path("missing"), time, size));
  EXPECT_EQ(time, 42);
  EXPECT_EQ(size, 43);
}

TEST(OpenFile, OpensUtf8NamesAndReturnsNullForMissingOnes) {
  TempFolder folder;
  const std::string path = folder.write("Decke Fl\xC3\xA4" "che.xml", "x");
  std::FILE* file = openFile(path, "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::fgetc(file), 'x');
  std::fclose(file);
  EXPECT_EQ(openFile(folder.path("missing"), "rb"), nullptr);
}

// The XDG user folders and the environment calls below exist only in the POSIX form; the Windows
// form's folders are checked in tests/windows.
#if !defined(_WIN32)
TEST(XdgUserDirs, ReadsTheDocumentsEntry) {
  struct Case {
    std::string text, expected;
  };
  // $HOME becomes the home folder passed in, escaped quotes lose their backslash, and the last of
  // several entries wins. An empty result means there is no usable entry.
  const std::vector<Case> cases = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/home/u/Dokumente"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOCUMENTS_DIR = \"/data/docs\"\n", "/data/docs"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", "/home/u/My \"Docs\""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n", "/home/u/b"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", ""},          // the home folder itself means "disabled"
      {"XDG_DOCUMENTS_DIR=\"relative/path\"\n", ""},   // not an absolute path
      {"XDG_DOCUMENTS_DIRX=\"/x\"\n", ""},
      {"XDG_DOCUMENTS_DIR=/unquoted\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(os::xdgDocumentsFromText(c.text, "/home/u"), c.expected) << c.text;
}

// Changes environment variables for the rest of the scope; the tests of this file touch them only
// here, and no thread of this process reads them meanwhile.
class ScopedEnvironment {
 public:
  // A null value unsets the variable. The old value is copied before the change because the
  // pointer from getenv may not survive it.
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Undoes the changes newest first, because a name set twice is saved twice. After setting "a"
  // and then "b", the saved values are the original and "a"; restoring them in forward order would
  // leave "a".
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }

 private:
  // One entry per call to set, in call order; nullopt records a variable that was unset, as
  // distinct from one that was empty.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(UserFolders, DocumentsFollowXdgThenFallBackToProfileDocuments) {
  TempFolder home;
  TempFolder config;
  // Declared after the folders, so it is destroyed first and the variables are restored while both
  // folders still exist.
  ScopedEnvironment env;
  env.set("HOME", home.path().c_str());
  env.set("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(profileFolder(), home.path());
  EXPECT_EQ(documentsFolder(), joinPath(home.path(), "Documents"));

  // With XDG_CONFIG_HOME unset, the entry is looked up in .config under HOME.
  home.write(".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_EQ(documentsFolder(), home.path() + "/Dokumente");

  config.write("user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/shows\"\n");
  // The file in HOME is still there, so this shows that the configured folder takes precedence
  // over it.
  env.set("XDG_CONFIG_HOME", config.path().c_str());
  EXPECT_EQ(documentsFolder(), "/srv/shows");

  env.set("XDG_CONFIG_HOME", "relative");  // ignored, as the XDG rules say
  EXPECT_EQ(documentsFolder(), home.path() + "/Dokumente");
}

TEST(UserFolders, WithoutHomeTheProfileComesFromThePasswordDatabaseAndDocumentsIsNeverEmpty) {
  ScopedEnvironment env;
  env.set("HOME", nullptr);
  env.set("XDG_CONFIG_HOME", nullptr);
  // The real values depend on the account running the test, so only their form is checked.
  const std::string profile = profileFolder();
  EXPECT_FALSE(profile.empty());
  EXPECT_EQ(profile.front(), '/');
  EXPECT_FALSE(documentsFolder().empty());
}
#endif

}  // namespace
}  // namespace fx
