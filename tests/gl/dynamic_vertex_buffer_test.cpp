/*
 * Runs DynamicVertexBuffer against a real GL context and compares what the object reports with
 * what the driver holds. The fixture makes the shared context current before each test and
 * releases the buffer afterwards; in between, create sets up the store and the vertex array, and
 * upload fills the store, replacing it with a larger one when the data outgrows it. The tests
 * cover that growth, the attribute layout, a store the driver refuses, and calls made while no
 * buffer exists.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdint>
#include <vector>

#include "gl/dynamic_vertex_buffer.h"
#include "host/egl_context.h"

namespace {

// Asks the driver for the size of the store, independent of what the object believes. A failed
// query leaves -1, which no real store has.
GLint bufferSize(GLuint buffer) {
  GLint size = -1;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return size;
}

std::vector<float> bufferContents(GLuint buffer, size_t count) {
  // The fill value appears in none of the uploaded data, so floats that were not read back stand
  // out. A count beyond the end of the store is a GL error and leaves them all at -1.
  std::vector<float> data(count, -1.0f);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(float)), data.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return data;
}

class DynamicVertexBufferTest : public ::testing::Test {
 protected:
  // A failed assertion here skips the test body, so no GL call of a test runs without a current
  // context.
  void SetUp() override {
    ASSERT_TRUE(fx::host::sharedContext().valid()) << fx::host::sharedContext().error();
    ASSERT_TRUE(fx::host::sharedContext().makeCurrent());
  }
  // Runs even when an ASSERT ended the test early, so the GL names don't outlive the test.
  void TearDown() override { buffer.release(); }
  fx::DynamicVertexBuffer buffer;
};

// A store that is too small grows to the larger of one and a half times its capacity and the bytes
// needed. From 4096 bytes, 1100 floats need 4400 and get 6144, while 2000 floats need 8000, more
// than 6144, and get exactly that. A further 1600 floats need 6400, so 6144 grows to 9216.
TEST_F(DynamicVertexBufferTest, GrowsByHalfOrStraightToTheSizeNeededAndNeverShrinks) {
  struct Case {
    std::vector<size_t> uploads;  // float counts, in order, into a new buffer
    std::uint64_t capacity;
  };
  const Case cases[] = {
      {{0}, 4096},              // orphaned, nothing written, no growth
      {{1024}, 4096},           // exactly full
      {{1100}, 6144},           // 4400 bytes: grows by half
      {{2000}, 8000},           // 8000 bytes: more than half, straight to the need
      {{1100, 1600}, 9216},     // 6144 then 6400 bytes: by half again
      {{2000, 10}, 8000},       // a small upload keeps the large store
  };
  for (const Case& c : cases) {
    buffer.create({2, 1});
    // The same object serves all cases, so this confirms that create starts again from 4096 bytes
    // whatever the previous case grew to.
    ASSERT_EQ(buffer.capacity(), 4096u);
    for (const size_t count : c.uploads) {
      const std::vector<float> floats(count, 0.5f);
      buffer.upload(floats.data(), count);
    }
    EXPECT_EQ(buffer.capacity(), c.capacity) << c.uploads.size() << " uploads, first " << c.uploads[0];
    EXPECT_EQ(bufferSize(buffer.buffer()), static_cast<GLint>(c.capacity));
  }
}

TEST_F(DynamicVertexBufferTest, WritesTheFloatsAtTheStartAndLeavesNothingBound) {
  buffer.create({2, 1});
  const std::vector<float> floats = {1, 2, 3, 4, 5, 6};
  buffer.upload(floats.data(), floats.size());
  EXPECT_EQ(bufferContents(buffer.buffer(), floats.size()), floats);
  GLint bound = -1;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
  EXPECT_EQ(bound, 0);
}

TEST_F(DynamicVertexBufferTest, PointsEachAttributeAtItsInterleavedFloats) {
  // The border mesh layout: nine floats at locations 0 to 6.
  const std::vector<std::uint32_t> components = {2, 1, 1, 2, 1, 1, 1};
  // The components add up to nine floats, a stride of 36 bytes, and the attributes start at bytes
  // 0, 8, 12, 16, 24, 28 and 32.
  buffer.create(components);
  EXPECT_EQ(buffer.stride(), 9);
  // Attribute state belongs to the vertex array, so it has to be bound for the queries below to
  // see what create recorded.
  glBindVertexArray(buffer.vertexArray());
  GLint offset = 0;
  for (GLuint location = 0; location < components.size(); ++location) {
    // Except for the offset, the start values differ from the expected ones, so a query that
    // writes nothing fails its check.
    GLint enabled = 0, size = 0, stride = 0, type = 0, normalized = 1, bound = 0;
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
    // An attribute remembers the buffer that was bound when its pointer was set, not the one bound
    // at drawing time.
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &bound);
    void* pointer = nullptr;
    glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    EXPECT_EQ(enabled, GL_TRUE) << location;
    EXPECT_EQ(size, static_cast<GLint>(components[location])) << location;
    EXPECT_EQ(stride, 36) << location;
    EXPECT_EQ(type, GL_FLOAT) << location;
    EXPECT_EQ(normalized, GL_FALSE) << location;
    EXPECT_EQ(static_cast<GLuint>(bound), buffer.buffer()) << location;
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(pointer), offset) << location;
    offset += static_cast<GLint>(components[location] * sizeof(float));
  }
  glBindVertexArray(0);
}

// The driver really refuses the store: the buffer is made to ask for far more than any machine has.
TEST_F(DynamicVertexBufferTest, AStoreTheDriverRefusesIsReportedWithNothingWrittenAndTheNextUploadAsksAgain) {
  buffer.create({2, 1});
  const std::vector<float> floats = {1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(buffer.upload(floats.data(), floats.size()));
  // Six floats fit easily in the existing store, yet this upload can be refused because each
  // upload asks the driver for a fresh store. The override is static and affects every buffer, so
  // it is taken back right after the one call, before anything is checked.
  fx::DynamicVertexBuffer::overrideStoreBytes(std::uint64_t{1} << 50);
  const bool refused = !buffer.upload(floats.data(), floats.size());
  fx::DynamicVertexBuffer::overrideStoreBytes(0);
  EXPECT_TRUE(refused);
  // After a refusal the recorded capacity must match what the driver really holds; a stale larger
  // value would let a later upload write past the end of the store.
  EXPECT_EQ(buffer.capacity(), static_cast<std::uint64_t>(bufferSize(buffer.buffer())));
  // The refusal is the host's to read from glGetError, as for any GL call that runs out of memory.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_OUT_OF_MEMORY));
  // Reading an error clears it, so this second read shows that the refusal left no other error
  // behind.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  GLint bound = -1;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);

  EXPECT_TRUE(buffer.upload(floats.data(), floats.size()));
  EXPECT_GE(buffer.capacity(), floats.size() * sizeof(float));
  EXPECT_EQ(bufferContents(buffer.buffer(), floats.size()), floats);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DynamicVertexBufferTest, UploadWithoutABufferAndReleaseTwiceAreHarmless) {
  const float one = 1.0f;
  EXPECT_FALSE(buffer.upload(&one, 1));
  EXPECT_EQ(buffer.capacity(), 0u);
  buffer.create({3});
  // Kept because the object reports 0 once released, and the driver must still be asked whether
  // the old name is gone.
  const GLuint name = buffer.buffer();
  buffer.release();
  EXPECT_FALSE(glIsBuffer(name));
  EXPECT_EQ(buffer.buffer(), 0u);
  EXPECT_EQ(buffer.vertexArray(), 0u);
  EXPECT_EQ(buffer.capacity(), 0u);
  // After release the object is back in the state it had before create, so upload and another
  // release must again do no harm. TearDown then releases it once more.
  buffer.upload(&one, 1);
  buffer.release();
}

}  // namespace
