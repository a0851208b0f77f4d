/*
 * Reads the process's memory figures from the kernel's /proc files and from the C allocator, each
 * converted to MiB.
 */
#include "tools/stress/process_memory.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fx::stress {

double residentMiB() {
  long pages = 0;
  long resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0.0;
  // The second field is the resident size in pages: 25,600 pages of 4096 bytes make 100 MiB.
  const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
  std::fclose(statm);
  if (!read) return 0.0;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peakResidentMiB() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0.0;
  char line[256];
  long kib = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    // The kernel gives this line in KiB; strtol skips the blanks before the number and stops at
    // the unit.
    if (std::strncmp(line, "VmHWM:", 6) == 0) {
      kib = std::strtol(line + 6, nullptr, 10);
      break;
    }
  }
  std::fclose(status);
  return static_cast<double>(kib) / 1024.0;
}

double allocatedMiB() {
  const struct mallinfo2 info = ::mallinfo2();
  // Blocks the allocator mapped on their own are counted apart from those in its arenas, so both
  // are added.
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

void releaseFreeMemory() { ::malloc_trim(0); }

}  // namespace fx::stress
