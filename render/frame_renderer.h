#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/border_mesh.h"
#include "geometry/slice_layouts.h"
#include "gl/dynamic_vertex_buffer.h"
#include "gl/shader_program.h"
#include "render/animation.h"

namespace fx {

class Rimflare;
class SliceClient;

// Draws one instance's borders: the background chosen by "Output", then every border of every
// slice in one draw call with dual-source blending. Lives inside its Rimflare instance; every call
// comes from the host thread with the host's GL context current. Frames never wait and, once the
// containers have grown, never allocate: the mesh is rebuilt only when the geometry key changes.
class FrameRenderer {
 public:
  FrameRenderer();
  // Frees the containers and the slice client; makes no GL call.
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  // Builds the GL resources of one instance; false (a program failed to build) leaves the instance
  // clearing its output.
  bool create();
  // Frees what create built. Called only at GL de-initialise, never from a destructor.
  void release();
  // Draws one frame into the host framebuffer, which the caller has bound with its viewport set.
  void render(Rimflare& plugin);

  // Test-only seam: programs built after this call use `source` as the style fragment stage
  // instead of the real one (null restores it). Lets tests see how a broken shader is handled.
  static void overrideStyleFragmentSource(const char* source);

 private:
  void drawBackground(Rimflare& plugin, int output);
  void rebuildGeometry(Rimflare& plugin, int layout, const Setup* setup, const BandGeometry& band);
  void uploadSliceData(std::size_t sliceCount);
  void setStyleUniforms(Rimflare& plugin, int style, const BandGeometry& band);

  ShaderProgram styleProgram_;
  ShaderProgram copyProgram_;
  DynamicVertexBuffer meshBuffer_;
  GLuint sliceDataTexture_ = 0;
  std::unique_ptr<SliceClient> sliceClient_;

  std::vector<SliceOutline> outlines_;
  std::vector<std::uint8_t> enabled_;
  std::vector<float> meshVertices_;
  std::vector<float> pathLengths_;
  std::vector<float> extents_;
  std::vector<float> sliceTexels_;
  BorderMeshScratch meshScratch_;
  std::uint64_t geometryKey_ = 0;
  double animationTime_ = 0.0;
  AnimationState animation_;
};

}  // namespace fx
