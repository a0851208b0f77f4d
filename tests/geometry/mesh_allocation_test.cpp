// A mesh the system cannot hold fails the way any allocation does, and harms nothing.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>

#include "geometry/border_mesh.h"

namespace fx {
namespace {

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
