/*
 * Keeps changing the hosts' settings folders at random from a thread of its own, so that a reader
 * of them meets cut, hostile, huge and vanishing files. The constructor gathers valid and hostile
 * texts once; after that the thread only reads those lists, so they need no lock. start() runs a
 * loop of one step() and a short pause until stop() raises the atomic flag and joins. settle() is
 * for after stop(): it leaves one valid preset, which a running thread would soon disturb.
 */
#include "tools/stress/folder_churn.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fuzz/hostile_inputs.h"
#include "tools/stress/host_folders.h"

namespace fx::stress {
namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;

// 96 bytes are ample: a %.9g number has at most 16 characters, and the markup around the two adds
// 14.
std::string point(double x, double y) {
  char text[96];
  std::snprintf(text, sizeof text, "<v x=\"%.9g\" y=\"%.9g\"/>", x, y);
  return text;
}

// Takes text instead of numbers, for coordinates that point() cannot produce, such as "12px" or an
// empty one.
std::string rawPoint(const char* x, const char* y) { return std::string("<v x=\"") + x + "\" y=\"" + y + "\"/>"; }

std::string rect(double x0, double y0, double x1, double y1) {
  return "<InputRect>" + point(x0, y0) + point(x1, y0) + point(x1, y1) + point(x0, y1) + "</InputRect>";
}

// The name goes in unescaped, which lets oddSetups() place invalid bytes in it; markup characters
// in a name would break the XML.
std::string sliceOf(const std::string& name, const std::string& geometry, const std::string& extra = "") {
  return "<Slice><Params name=\"Common\"><Param name=\"Name\" value=\"" + name + "\"/></Params>" + geometry + extra +
         "</Slice>";
}

// The rectangle is a fixed 10 x 10 whatever the contour is, so the two need not agree.
std::string polygonOf(const std::string& name, const std::string& contourPoints) {
  return "<Polygon><Params name=\"Common\"><Param name=\"Name\" value=\"" + name + "\"/></Params>" +
         rect(0, 0, 10, 10) + "<InputContour closed=\"1\"><points>" + contourPoints + "</points></InputContour></Polygon>";
}

std::string setupOf(const std::string& layers, const char* width = "1920", const char* height = "1080") {
  return std::string("<XmlState><ScreenSetup><CurrentCompositionTextureSize width=\"") + width + "\" height=\"" +
         height + "\"/><screens><Screen name=\"S\"><layers>" + layers + "</layers></Screen></screens></ScreenSetup></XmlState>";
}

// Points alternate between radius 500 and radius 2 around (960, 540). With 4000 points, the first
// is at (1460, 540) and the second near (962, 540.003), which makes 2000 needles. An even count
// keeps the alternation across the closing edge.
std::string spikes(int count) {
  std::string points;
  for (int i = 0; i < count; ++i) {
    const double a = 2.0 * kPi * i / count;
    const double r = i % 2 == 0 ? 500.0 : 2.0;
    points += point(960 + r * std::cos(a), 540 + r * std::sin(a));
  }
  return points;
}

// The offset counts from now. Errors are dropped, since the file may well not exist at that
// moment.
void touch(const std::string& path, std::chrono::seconds offset) {
  std::error_code error;
  fs::last_write_time(path, fs::file_time_type::clock::now() + offset, error);
}

// A folder that cannot be opened gives an empty list instead of an exception, and the constructor
// then falls back on generated setups. Only the exact extension ".xml" counts.
std::vector<std::string> readCorpus(const std::string& folder) {
  std::vector<std::string> texts;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".xml") texts.push_back(readWholeFile(entry.path().string()));
  }
  return texts;
}

}  // namespace

std::vector<std::string> oddSetups() {
  // The first and third edges are the two diagonals, which cross at (500, 500).
  const std::string bowTie = polygonOf("bow tie", point(100, 100) + point(900, 900) + point(900, 100) + point(100, 900));
  // The four points lie on one line, and the last goes back over it, so the contour encloses no
  // area.
  const std::string collinear = polygonOf("line", point(0, 0) + point(500, 0) + point(1000, 0) + point(250, 0));
  const std::string limits = sliceOf("limits", rect(-999999, -999999, 999999, 999999));
  const std::string notNumbers = sliceOf(
      "nan", "<InputRect>" + rawPoint("nan", "0") + rawPoint("inf", "1") + rawPoint("1e999", "-inf") +
                 rawPoint("0x1p3", "12px") + rawPoint("", "") + point(5, 5) + point(50, 5) + point(50, 50) + "</InputRect>");
  // The mask contour runs from -10 to 200 both ways and so encloses the whole 100 x 100 slice.
  const std::string cutAway = sliceOf("cut away", rect(0, 0, 100, 100),
                                      "<SliceMask><Params name=\"P\"><Param name=\"Invert\" value=\"0\"/></Params><Contour>" +
                                          point(-10, -10) + point(200, -10) + point(200, 200) + point(-10, 200) +
                                          "</Contour></SliceMask>");
  std::string duplicates;
  for (int i = 0; i < 50; ++i) duplicates += sliceOf("same", rect(10, 10, 300, 300));
  // Invalid UTF-8 in three ways: bytes that never occur in it, a lead byte followed by "(", and a
  // three-byte sequence cut after two.
  std::string badName = "\xff\xfe\xc3(\xe2\x82";
  badName += std::string(10000, 'n');
  return {
      setupOf(bowTie + collinear + limits),
      setupOf(notNumbers + cutAway),
      setupOf(duplicates),
      setupOf(sliceOf(badName, rect(0, 0, 1920, 1080))),
      setupOf(polygonOf("spikes", spikes(4000))),
      setupOf(sliceOf("tiny", rect(0, 0, 1, 1)) + sliceOf("thin", rect(0, 0, 1920, 0.01))),
      setupOf(sliceOf("outside", rect(5000, 5000, 6000, 6000)), "1", "1"),
      setupOf(sliceOf("wide", rect(0, 0, 99999, 1)), "99999", "1"),
      setupOf(sliceOf("zero size", rect(0, 0, 100, 100)), "0", "-5"),
  };
}

FolderChurn::FolderChurn(Options options) : options_(std::move(options)) {
  valid_ = readCorpus(options_.corpus);
  if (valid_.empty()) {
    // Also keeps valid_ from being empty, which pickText() and settle() rely on; oddSetups() does
    // the same for hostile_.
    for (int count : {1, 8, 64, 600}) valid_.push_back(hostile::manySlices(count));
  }
  std::mt19937_64 random(options_.seed);
  for (const hostile::HostileCase& c : hostile::hostileCases()) {
    if (!c.hostFile) continue;
    // Small enough for the worker to parse many of them during a run.
    for (double scale : {0.001, 0.01}) hostile_.push_back(c.make(scale));
  }
  for (std::string& odd : oddSetups()) hostile_.push_back(std::move(odd));
}

// Joins first, because destroying a std::thread that is still joinable ends the process.
FolderChurn::~FolderChurn() { stop(); }

// A call while the thread runs starts no second one. After stop() the thread is no longer
// joinable, so a new one begins, with the generator seeded afresh.
void FolderChurn::start() {
  stop_ = false;
  if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
}

// Waits for the step and the pause in progress to end. Calling it again, or without start(), does
// no harm to the state.
void FolderChurn::stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void FolderChurn::settle() {
  std::error_code error;
  for (const char* host : {kArena, kAvenue}) {
    fs::remove_all(fs::path(options_.documents) / host, error);
  }
  fs::create_directories(presetFolder(options_.documents), error);
  replaceFile((fs::path(presetFolder(options_.documents)) / "settled.xml").string(), valid_.front());
}

void FolderChurn::run() {
  std::mt19937_64 random(options_.seed ^ 0x9e3779b97f4a7c15ull);
  while (!stop_.load()) {
    try {
      step(random);
    } catch (const std::exception&) {
      // A file system refusal (a folder removed under a write) is part of the churn.
    }
    // Counts steps tried, including those that ended in an exception.
    operations_.fetch_add(1);
    // The + 1 makes the longest pause possible and avoids a division by zero when the maximum is
    // 0: with 20, pauses run from 0 to 20 ms.
    const int pause = static_cast<int>(random() % static_cast<uint64_t>(options_.maxPauseMilliseconds + 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
  }
}

std::string FolderChurn::pickPresetFolder(std::mt19937_64& random) const {
  return presetFolder(options_.documents, random() % 4 == 0 ? kAvenue : kArena);
}

// Two draws in twelve give a configuration file, the other ten a preset. The names are few on
// purpose of collision: steps keep meeting files that earlier steps left.
std::string FolderChurn::pickSlot(std::mt19937_64& random) const {
  static const char* const kNames[] = {"a.xml", "b.xml", "c.xml", "d.xml", "2 Faces.xml", "UPPER.XML", "\xc3\xa4 x.xml",
                                       "e.xml"};
  const uint64_t choice = random() % 12;
  if (choice == 0) return configurationFile(options_.documents, kArena);
  if (choice == 1) return configurationFile(options_.documents, kAvenue);
  return (fs::path(pickPresetFolder(random)) / kNames[random() % std::size(kNames)]).string();
}

const std::string& FolderChurn::pickText(const std::vector<std::string>& texts, std::mt19937_64& random) const {
  return texts[random() % texts.size()];
}

// One roll from 0 to 999 picks the action, and each bound is the running total of the shares:
// below 250 is 25 percent, 250 to 399 is 15 percent, 970 to 974 only half a percent. A new action
// must shift the bounds after it.
void FolderChurn::step(std::mt19937_64& random) {
  const std::string slot = pickSlot(random);
  const uint64_t roll = random() % 1000;
  std::error_code error;
  if (roll < 250) {
    const std::string& text = pickText(valid_, random);
    if (random() % 2 == 0) {
      replaceFile(slot, text);
    } else {
      writeFile(slot, text);
    }
  } else if (roll < 400) {
    const std::string& text = pickText(valid_, random);
    // The cut may fall anywhere, from nothing at all to the whole text; the + 1 also keeps the
    // modulo valid for an empty text.
    writeFile(slot, text.substr(0, random() % (text.size() + 1)));
  } else if (roll < 550) {
    replaceFile(slot, pickText(hostile_, random));
  } else if (roll < 650) {
    // Written slowly in place: the worker may read any part of it.
    const std::string& text = pickText(valid_, random);
    // An earlier step may have removed the folder, and std::ofstream does not create one.
    fs::create_directories(fs::path(slot).parent_path(), error);
    std::ofstream out(slot, std::ios::binary | std::ios::trunc);
    const size_t half = text.size() / 2;
    out.write(text.data(), static_cast<std::streamsize>(half));
    // Hands the first half to the system before the pause; otherwise it could sit in the stream's
    // buffer and no reader would see a partial file.
    out.flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 30));
    out.write(text.data() + half, static_cast<std::streamsize>(text.size() - half));
  } else if (roll < 750) {
    // Now, a second ago, a year ago, fifty years ahead and a second ahead. The largest,
    // 1576800000, still fits an int.
    static const int kOffsets[] = {0, -1, -86400 * 365, 86400 * 365 * 50, 1};
    touch(slot, std::chrono::seconds(kOffsets[random() % std::size(kOffsets)]));
  } else if (roll < 870) {
    fs::remove(slot, error);
  } else if (roll < 900) {
    fs::remove_all(pickPresetFolder(random), error);
  } else if (roll < 930) {
    writeFile(slot, "");
  } else if (roll < 950) {
    // A folder named like a preset file.
    const fs::path folder = fs::path(pickPresetFolder(random)) / "folder.xml";
    // Works as a toggle: one visit creates the folder with another inside it, the next removes
    // both.
    if (fs::exists(folder, error)) {
      fs::remove_all(folder, error);
    } else {
      fs::create_directories(folder / "inner.xml", error);
    }
  } else if (roll < 970) {
    // Beyond the reading limit (sparse: nothing is written).
    writeFile(slot, "<ScreenSetup>");
    // From 64 MiB + 1 byte to 64 MiB + 4096 bytes.
    fs::resize_file(slot, (64u << 20) + 1 + random() % 4096, error);
  } else if (roll < 975) {
    // Within the limit: megabytes of zero bytes to read.
    writeFile(slot, "");
    // From 4 MiB to just under 16 MiB. The file was emptied first, so the growth consists of zero
    // bytes alone.
    fs::resize_file(slot, (4u << 20) + random() % (12u << 20), error);
  } else {
    // The configuration in use as current hosts write it: a stub naming a preset.
    static const char* const kPresets[] = {"a", "b", "2 Faces", "UPPER", "missing"};
    // "missing" matches none of the names in pickSlot(), so that stub points to a preset this
    // class does not write.
    writeFile(configurationFile(options_.documents, random() % 2 == 0 ? kArena : kAvenue),
              std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ScreenSetup name=\"ScreenSetup\" presetFile=\"") +
                  kPresets[random() % std::size(kPresets)] + "\">\n</ScreenSetup>\n");
  }
}

}  // namespace fx::stress
