#pragma once

#include <GL/glew.h>

#include <memory>
#include <vector>

#include "gl/shader_program.h"
#include "gl/texture_blit.h"
#include "render/animation.h"
#include "render/frame_settings.h"
#include "render/mesh_lifecycle.h"
#include "render/style_programs.h"

namespace fx {

class SliceClient;

// Draws one instance's frames: the background chosen by "Output", then every border of every slice
// in one draw call per mesh page with dual-source blending. It takes one frame's settings and the
// host's frame inputs and never reads the instance. Every call comes from the host thread with the
// host's GL context current. Frames never wait and, once the containers have grown, never allocate.
class FrameRenderer {
 public:
  // `logName` names the instance in log lines.
  explicit FrameRenderer(const char* logName);
  // Frees the containers and the slice client; makes no GL call.
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  // Builds the GL resources of one instance; false (a program failed to build) leaves the instance
  // clearing its output.
  bool create();
  // Frees what create built. Called only at GL de-initialise, never from a destructor.
  void release();
  // Draws one frame into the host framebuffer, which the caller has bound with its viewport set
  // to the output size of `settings`. Returns true when the frame drew borders, and so used the
  // pending "Flash".
  bool render(const FrameSettings& settings, const FrameInputs& inputs);

  // Where each style's programs stand.
  const StylePrograms& stylePrograms() const { return stylePrograms_; }

 private:
  void drawBackground(int output, const FrameInputs& inputs, int width, int height);
  void uploadSliceData(std::size_t sliceCount);
  void setStyleUniforms(ShaderProgram& program, const StyleSettings& style, const GeometrySettings& geometry,
                        const BandGeometry& band);
  static void setGlowUniforms(ShaderProgram& program, const StyleGlow& glow);
  static void usePart(ShaderProgram& program, bool outsideSeams);
  void drawParts(const StylePrograms::FramePrograms& programs, const SeamWindows& seams) const;
  void prime(ShaderProgram& program, float opacity) const;

  // What the borders on screen were drawn with, of the settings that change the picture's shape:
  // the style and its preset colours, "Glow" and "Pattern Size", and the program variant ("Colors"
  // at "Rainbow", "Mode" at "Draw In", which may widen the mesh). They switch together with the
  // mesh, in the first frame where both the new mesh and the new style's general program are ready,
  // so that no frame mixes old and new; with the mesh unchanged that is the next frame.
  struct ShownStyle {
    bool valid = false;
    int style = 0;
    ProgramVariant variant;
    float glow = 0.0f;
    float detail = 0.0f;
  };

  StylePrograms stylePrograms_;
  ShaderProgram copyProgram_;
  MeshLifecycle mesh_;
  GLuint sliceDataTexture_ = 0;
  // Reads an input of the output's size for the background copy.
  GLuint nearestSampler_ = 0;
  TextureBlit inputBlit_;
  GLint maxTextureSize_ = 0;
  std::unique_ptr<SliceClient> sliceClient_;
  std::vector<float> sliceTexels_;
  std::vector<float> wrappedTexels_;
  ShownStyle shown_;
  double animationTime_ = 0.0;
  AnimationState animation_;
};

}  // namespace fx
