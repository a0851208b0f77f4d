// The memory of a large mesh goes back to the system once the mesh is freed, also when another
// thread built it: the builds that outgrow a frame run on the background build thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "geometry/border_mesh.h"
#include "tools/stress/process_memory.h"

namespace fx {
namespace {

using stress::residentMiB;

TEST(MeshFloats, ALargeMeshBuiltOnAThreadOfItsOwnGoesBackToTheSystemWhenFreed) {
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

}  // namespace
}  // namespace fx
