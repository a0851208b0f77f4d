#pragma once

#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fx::stress {

// Rewrites the hosts' Advanced Output folders under a Documents folder on a thread of its own,
// as a host and a careless user would while plugins read them: real host-written files whole,
// truncated at any byte, written slowly in place or replaced in one step; hostile and odd files;
// files touched, emptied, deleted and re-created; whole preset folders removed; folders named like
// files; sparse files beyond the reading limit; configuration stubs naming presets.
class FolderChurn {
 public:
  struct Options {
    std::string documents;
    std::string corpus;  // folder of real host-written files; synthetic ones stand in when absent
    uint64_t seed = 1;
    int maxPauseMilliseconds = 25;
  };

  explicit FolderChurn(Options options);
  ~FolderChurn();  // stops
  FolderChurn(const FolderChurn&) = delete;
  FolderChurn& operator=(const FolderChurn&) = delete;

  void start();
  void stop();
  int64_t operations() const { return operations_.load(); }

  // The folders with one real preset and nothing else (the state a run starts and ends in).
  void settle();

 private:
  void run();
  void step(std::mt19937_64& random);
  std::string pickSlot(std::mt19937_64& random) const;
  std::string pickPresetFolder(std::mt19937_64& random) const;
  const std::string& pickText(const std::vector<std::string>& texts, std::mt19937_64& random) const;

  Options options_;
  std::vector<std::string> valid_;    // real (or synthetic) setups
  std::vector<std::string> hostile_;  // hostile and odd texts, small enough to parse often
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> operations_{0};
  std::thread thread_;
};

// Setups that are well-formed but geometrically odd: bow ties, spikes, collinear and zero-area
// outlines, coordinates at the reader's limits or not numbers, compositions of extreme sizes,
// masks that remove everything, duplicates, names that are not UTF-8 or very long.
std::vector<std::string> oddSetups();

}  // namespace fx::stress
