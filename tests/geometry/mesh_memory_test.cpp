// The memory of a large mesh goes back to the system once the mesh is freed, also when a thread of
// its own built it: the builds that outgrow a frame run on such threads.
#include <gtest/gtest.h>
#if defined(__linux__)
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <new>
#include <thread>

#include "geometry/border_mesh.h"

namespace fx {
namespace {

double residentMiB() {
#if defined(__linux__)
  long pages = 0;
  long resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0.0;
  const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
  std::fclose(statm);
  return read ? static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
              : 0.0;
#else
  return 0.0;
#endif
}

TEST(MeshFloats, ALargeMeshBuiltOnAThreadOfItsOwnGoesBackToTheSystemWhenFreed) {
#if !defined(__linux__)
  GTEST_SKIP() << "resident memory is read from /proc";
#endif
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "under AddressSanitizer meshes come from operator new, so that the sanitizer guards them";
#endif
  // Once the C allocator has freed a block it mapped for itself, it carves later blocks up to that
  // size from the arena of the thread that asks and keeps them there when they are freed (glibc
  // raises its mapping threshold). A host does that all the time.
  void* volatile mapped = std::malloc(std::size_t{30} << 20);
  std::free(mapped);

  const double before = residentMiB();
  double built = 0.0;
  std::thread([&built] {
    MeshFloats mesh;
    // Grown a float at a time, as a build appends triangles: every size of block up to 24 MiB.
    for (std::size_t i = 0; i < (std::size_t{24} << 20) / sizeof(float); ++i) mesh.push_back(1.0f);
    built = residentMiB();
  }).join();
  const double after = residentMiB();
  EXPECT_GT(built - before, 20.0) << "the mesh was never resident";
  EXPECT_LT(after - before, 4.0) << "MiB still resident after the mesh was freed";
}

TEST(MeshFloats, AMeshTheSystemCannotHoldThrowsBadAlloc) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer ends the process on an allocation this large";
#endif
  MeshFloats mesh(1000, 1.0f);
  EXPECT_THROW(mesh.reserve(std::size_t{1} << 60), std::bad_alloc);
  // The mesh is as it was.
  EXPECT_EQ(mesh.size(), 1000u);
  EXPECT_EQ(mesh[999], 1.0f);
}

}  // namespace
}  // namespace fx
