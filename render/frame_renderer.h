#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "gl/shader_program.h"
#include "render/animation.h"
#include "render/geometry_build.h"
#include "render/geometry_builder.h"
#include "render/paged_mesh.h"
#include "render/style_programs.h"

namespace fx {

class Rimflare;
class SliceClient;

// Draws one instance's borders: the background chosen by "Output", then every border of every
// slice in one draw call with dual-source blending (one per page of a mesh beyond 120,000
// vertices). Lives inside its Rimflare instance; every call comes from the host thread with the
// host's GL context current. Frames never wait and, once the containers have grown, never
// allocate: the mesh is rebuilt only when the geometry key changes.
// A large geometry is built in the background and uploaded a page per frame while the previous
// one is still drawn; the key of the drawn geometry changes only once its mesh is wholly uploaded.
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

  // Where each style's own program stands.
  const StylePrograms& stylePrograms() const { return stylePrograms_; }

  // Test-only seam: programs built after this call use `source` as the style fragment stage
  // instead of the real one (null restores it). Lets tests see how a broken shader is handled.
  static void overrideStyleFragmentSource(const char* source);

 private:
  void drawBackground(Rimflare& plugin, int output);
  void updateGeometry(Rimflare& plugin, std::uint64_t key, int layout, const SetupPtr& setup,
                      const BandGeometry& band);
  void startUpload(std::unique_ptr<GeometryBuild> build);
  void adoptUploadedGeometry(Rimflare& plugin);
  void uploadSliceData(std::size_t sliceCount);
  void setStyleUniforms(Rimflare& plugin, ShaderProgram& program, int style, const BandGeometry& band);
  PagedMesh& drawnMesh() { return meshes_[drawnMesh_]; }
  PagedMesh& uploadMesh() { return meshes_[1 - drawnMesh_]; }

  // The all-styles program: draws every style whose own program is not ready.
  ShaderProgram styleProgram_;
  StylePrograms stylePrograms_;
  ShaderProgram copyProgram_;
  // The drawn mesh and the one being uploaded; they swap once an upload is complete.
  PagedMesh meshes_[2];
  int drawnMesh_ = 0;
  GLuint sliceDataTexture_ = 0;
  // Reads an input of the output's size for the background copy.
  GLuint nearestSampler_ = 0;
  GLint maxTextureSize_ = 0;
  std::unique_ptr<SliceClient> sliceClient_;

  // The drawn geometry; its CPU mesh becomes the storage of the next build.
  Geometry geometry_;
  GeometryBuilder builder_;
  std::unique_ptr<GeometryBuild> uploading_;
  std::uint64_t loggedBudgetKey_ = 0;
  std::vector<float> sliceTexels_;
  std::vector<float> wrappedTexels_;
  std::uint64_t geometryKey_ = 0;
  double animationTime_ = 0.0;
  AnimationState animation_;
};

}  // namespace fx
