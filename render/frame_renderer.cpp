#include "render/frame_renderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "gl/fullscreen.h"
#include "render/mesh_limits.h"
#include "render/program_texts.h"
#include "slices/slice_client.h"
#include "styles/style_table.h"

namespace fx {
namespace {

void setFloat(ShaderProgram& program, const char* name, float value) {
  const GLint location = program.uniformLocation(name);
  if (location >= 0) glUniform1f(location, value);
}

void setInt(ShaderProgram& program, const char* name, int value) {
  const GLint location = program.uniformLocation(name);
  if (location >= 0) glUniform1i(location, value);
}

void setVec2(ShaderProgram& program, const char* name, float x, float y) {
  const GLint location = program.uniformLocation(name);
  if (location >= 0) glUniform2f(location, x, y);
}

void setVec3(ShaderProgram& program, const char* name, const float* rgb) {
  const GLint location = program.uniformLocation(name);
  if (location >= 0) glUniform3f(location, rgb[0], rgb[1], rgb[2]);
}

// Whether the mesh is drawn split at its slices' seam windows for `style`: the style follows the path
// and the mesh has few enough slices to draw each in two calls, every one of them split.
bool drawsSplitAtSeams(int style, const SliceGeometry& drawn) {
  if (!stylePresets[static_cast<size_t>(style)].followsPath) return false;
  const std::size_t slices = drawn.seams.end.size();
  return slices > 0 && slices == drawn.outlines.size() && slices <= kMostSlicesDrawnSplit;
}

// Whether the mesh drawn for `style` has glow parts that the glow program can draw: the style has
// them (its row of the style table), the mesh was split at them, which it is where it was split at
// the seam windows, and it reaches beyond the band far enough for any.
bool drawsGlowParts(int style, const SliceGeometry& drawn) {
  if (!stylePresets[static_cast<size_t>(style)].glow.drawn()) return false;
  const SeamWindows& seams = drawn.seams;
  if (seams.end.empty() || seams.end.size() != drawn.outlines.size() || seams.glowStart.size() != seams.end.size()) {
    return false;
  }
  for (std::size_t i = 0; i < seams.end.size(); ++i) {
    if (seams.glowStart[i] < seams.end[i]) return true;
  }
  return false;
}

}  // namespace

// Makes `program` current for one part of a mesh split at the seam windows (or the whole mesh,
// which has them): the general and all-styles programs skip the seam blend outside the windows.
void FrameRenderer::usePart(ShaderProgram& program, bool outsideSeams) {
  glUseProgram(program.program());
  setInt(program, "uOutsideSeams", outsideSeams ? 1 : 0);
}

FrameRenderer::FrameRenderer(const char* logName) : mesh_(logName) {}
FrameRenderer::~FrameRenderer() = default;

bool FrameRenderer::create() {
  stylePrograms_.create(ShaderProgram::parallelCompileSupported());
  const bool copyBuilt = copyProgram_.build(kFullScreenVertexSource, kCopyFragmentSource, "rimflare-copy");

  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);

  inputBlit_.create();
  glGenSamplers(1, &nearestSampler_);
  glSamplerParameteri(nearestSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(nearestSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenTextures(1, &sliceDataTexture_);
  glBindTexture(GL_TEXTURE_2D, sliceDataTexture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);

  // The new client subscribes before the old one goes, so the worker is not stopped and restarted.
  auto client = std::make_unique<SliceClient>();
  sliceClient_ = std::move(client);

  mesh_.forgetUploadedMesh();
  shown_ = ShownStyle();
  return copyBuilt;
}

void FrameRenderer::release() {
  mesh_.release();
  stylePrograms_.release();
  copyProgram_.release();
  inputBlit_.release();
  if (nearestSampler_ != 0) {
    glDeleteSamplers(1, &nearestSampler_);
    nearestSampler_ = 0;
  }
  if (sliceDataTexture_ != 0) {
    glDeleteTextures(1, &sliceDataTexture_);
    sliceDataTexture_ = 0;
  }
  sliceClient_.reset();
}

void FrameRenderer::drawBackground(int output, const FrameInputs& inputs, int width, int height) {
  if (output == kOverInput && inputs.inputTexture != 0) {
    // The copy covers the whole viewport, so nothing needs clearing. An input of the viewport's
    // size maps texel for texel onto it: a blit copies it exactly, and where the blit cannot (see
    // TextureBlit::copy) nearest sampling reads exactly what filtering would, which a software
    // rasteriser does in about half the time. Any other size keeps the texture's own filtering.
    // The host's sampler on unit 0 comes back.
    const bool sameSize = inputs.inputWidth == width && inputs.inputHeight == height;
    if (sameSize && inputBlit_.copy(inputs.inputTexture, width, height, inputs.viewportX, inputs.viewportY)) return;
    glUseProgram(copyProgram_.program());
    copyProgram_.bindTexture("uIn", 0, inputs.inputTexture);
    setVec2(copyProgram_, "uMaxUV", inputs.maxUV[0], inputs.maxUV[1]);
    GLint hostSampler = 0;
    if (sameSize) {
      glGetIntegerv(GL_SAMPLER_BINDING, &hostSampler);
      glBindSampler(0, nearestSampler_);
    }
    drawFullScreenTriangle(copyProgram_, width, height, inputs.emptyVao);
    if (sameSize) glBindSampler(0, static_cast<GLuint>(hostSampler));
    unbindTextureUnit(0);
    return;
  }
  const float alpha = output == kOverBlack ? 1.0f : 0.0f;
  glClearColor(0.0f, 0.0f, 0.0f, alpha);
  glClear(GL_COLOR_BUFFER_BIT);
}

void FrameRenderer::uploadSliceData(std::size_t sliceCount) {
  glBindTexture(GL_TEXTURE_2D, sliceDataTexture_);
  const auto rowLimit = static_cast<std::size_t>(std::max(maxTextureSize_, 1));
  if (sliceCount <= rowLimit) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, static_cast<GLsizei>(sliceCount), 2, 0, GL_RGBA, GL_FLOAT,
                 sliceTexels_.data());
  } else {
    // More slices than a texture row holds: the pair of rows repeats below, rowLimit slices per pair,
    // and the shader finds slice i at column i % width in pair i / width.
    const std::size_t pairs = std::min((sliceCount + rowLimit - 1) / rowLimit, rowLimit / 2);
    wrappedTexels_.assign(rowLimit * 2 * pairs * 4, 0.0f);
    for (std::size_t pair = 0; pair < pairs; ++pair) {
      const std::size_t first = pair * rowLimit;
      const std::size_t floats = std::min(rowLimit, sliceCount - first) * 4;
      float* const rows = wrappedTexels_.data() + pair * 2 * rowLimit * 4;
      std::copy_n(sliceTexels_.data() + first * 4, floats, rows);
      std::copy_n(sliceTexels_.data() + (sliceCount + first) * 4, floats, rows + rowLimit * 4);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, static_cast<GLsizei>(rowLimit), static_cast<GLsizei>(2 * pairs), 0,
                 GL_RGBA, GL_FLOAT, wrappedTexels_.data());
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

void FrameRenderer::setStyleUniforms(ShaderProgram& program, const StyleSettings& style,
                                     const GeometrySettings& geometry, const BandGeometry& band) {
  glUseProgram(program.program());
  setVec2(program, "uRes", static_cast<float>(geometry.width), static_cast<float>(geometry.height));
  // A style's own programs have the index built in and no uStyle: skipped like any missing uniform.
  setInt(program, "uStyle", style.style);
  // The clock wraps so that float precision in the shader never degrades over a long show.
  setFloat(program, "uTime", static_cast<float>(std::fmod(animationTime_, 10000.0)));
  setFloat(program, "uDir", style.direction);
  setFloat(program, "uT", band.thickness);
  setFloat(program, "uEdge0", band.edge0);
  setFloat(program, "uGlow", style.glow);
  setFloat(program, "uDetail", style.detail);
  setFloat(program, "uBright", style.brightness);
  setVec3(program, "uA", style.colorA);
  setVec3(program, "uB", style.colorB);
  setInt(program, "uRainbow", style.rainbow ? 1 : 0);
  setFloat(program, "uOpacity", style.opacity);
  program.bindTexture("uSliceData", 0, sliceDataTexture_);
}

// The glow program's values for the style on screen (its row of the style table); it is current.
void FrameRenderer::setGlowUniforms(ShaderProgram& program, const StyleGlow& glow) {
  glUseProgram(program.program());
  setVec2(program, "uGlowSpan", glow.spanFrom, glow.spanTo);
  setVec2(program, "uGlowOuter", glow.outerWeight, glow.outerRadius);
  setVec2(program, "uGlowInner", glow.innerWeight, glow.innerRadius);
  setVec2(program, "uGlowPulse", glow.pulseBase, glow.pulseAmount);
}

// Slice by slice in mesh order, so that overlapping slices blend in the order one draw would: each
// slice's runs outside and inside its seam window (the whole band when `outside` is null), then its
// glow part. Either program of the band may be the general one, which draws both parts:
// uOutsideSeams tells it which. Without the glow program the glow part is drawn with the run it was
// cut from (outside the window where split).
void FrameRenderer::drawParts(const StylePrograms::FramePrograms& programs, const SeamWindows& seams) const {
  const auto run = [this](ShaderProgram& program, bool outsideSeams, std::size_t from, std::size_t to) {
    if (to <= from) return;
    usePart(program, outsideSeams);
    mesh_.mesh().draw(from, to - from);
  };
  const bool split = programs.outsideSeams != nullptr;
  std::size_t start = 0;
  for (std::size_t i = 0; i < seams.end.size(); ++i) {
    const std::size_t seam = seams.seamStart[i];
    const std::size_t glow = seams.glowStart[i];
    if (split) {
      run(*programs.outsideSeams, true, start, seam);
      run(*programs.seams, false, seam, glow);
    } else {
      run(*programs.seams, false, start, glow);
    }
    if (programs.glow != nullptr) {
      run(*programs.glow, false, glow, seams.end[i]);
    } else {
      run(split ? *programs.outsideSeams : *programs.seams, split, glow, seams.end[i]);
    }
    start = seams.end[i];
  }
}

// The general program's first draw, which changes no pixel: every fragment of one triangle ends
// with no light and no occlusion and is left undrawn. A driver that generates a program's machine
// code at its first draw does it now, in the frame that built the program, and not in the frame of
// a later change of "Colors" or "Mode".
void FrameRenderer::prime(ShaderProgram& program, float opacity) const {
  usePart(program, false);
  setFloat(program, "uOpacity", 0.0f);
  mesh_.mesh().draw(0, 3);
  setFloat(program, "uOpacity", opacity);
}

bool FrameRenderer::render(const FrameSettings& settings, const FrameInputs& inputs) {
  const GeometrySettings& geometry = settings.geometry;
  drawBackground(settings.output, inputs, geometry.width, geometry.height);

  const SetupPtr setup = sliceClient_ ? sliceClient_->current(geometry.width, geometry.height) : SetupPtr();
  // The wanted style's programs are asked for first: their builds start in this frame, and the new
  // mesh is shown only once the style can be drawn. Whether the style's mesh will be drawn split at
  // the seam windows is judged from the mesh on screen (from the style table alone before the first).
  const int wantedStyle = settings.style.style;
  const ProgramVariant wantedVariant{settings.style.rainbow, slicesDrawIn(settings.animation.mode)};
  const bool wantedSplit = mesh_.hasBorders() ? drawsSplitAtSeams(wantedStyle, mesh_.geometry())
                                              : stylePresets[static_cast<size_t>(wantedStyle)].followsPath;
  const bool wantedGlow = mesh_.hasBorders() ? drawsGlowParts(wantedStyle, mesh_.geometry())
                                             : stylePresets[static_cast<size_t>(wantedStyle)].glow.drawn();
  const bool styleReady =
      stylePrograms_.request(wantedStyle, wantedVariant, wantedSplit, wantedGlow, inputs.rendersOffline);
  if (mesh_.update(geometry, setup, inputs.rendersOffline, styleReady)) {
    animation_.resetTriggers(mesh_.geometry().outlines.size());
  }
  if (styleReady && mesh_.showsLatest()) {
    shown_ = {true, wantedStyle, wantedVariant, settings.style.glow, settings.style.detail};
  }
  if (!mesh_.hasBorders() || !shown_.valid) return false;
  const SliceGeometry& drawn = mesh_.geometry();
  const bool split = drawsSplitAtSeams(shown_.style, drawn);
  const bool glowParts = drawsGlowParts(shown_.style, drawn);
  const StylePrograms::FramePrograms programs =
      stylePrograms_.programsFor(shown_.style, shown_.variant, split, glowParts, inputs.rendersOffline);
  if (programs.seams == nullptr) return false;

  const std::size_t sliceCount = drawn.outlines.size();
  AnimationInputs animation = settings.animation;
  animation.elapsedSeconds = inputs.elapsedSeconds;
  animation.bpm = inputs.bpm;
  animation.beatPosition = inputs.beatPosition;
  animation.barOffset = inputs.barOffset;
  animation.flashFired = settings.flashPending;
  const SliceDataSource source{drawn.outlines, drawn.enabled, drawn.drawn, drawn.pathLengths, drawn.extents};
  computeSliceData(sliceCount, source, animation, animation_, sliceTexels_);
  uploadSliceData(sliceCount);

  animationTime_ += static_cast<double>(inputs.deltaSeconds) * static_cast<double>(settings.style.speed);

  // The style on screen with the band of the drawn mesh; colours, brightness, opacity and time as
  // set now.
  StyleSettings style = settings.style;
  style.style = shown_.style;
  style.rainbow = shown_.variant.rainbow;
  style.glow = shown_.glow;
  style.detail = shown_.detail;
  if (style.presetColors) {
    const StylePreset& preset = stylePresets[static_cast<size_t>(shown_.style)];
    std::copy_n(preset.colorA, 3, style.colorA);
    std::copy_n(preset.colorB, 3, style.colorB);
  }
  ShaderProgram* const used[] = {programs.prime, programs.outsideSeams, programs.seams, programs.glow};
  for (std::size_t i = 0; i < std::size(used); ++i) {
    if (used[i] != nullptr && std::find(used, used + i, used[i]) == used + i) {
      setStyleUniforms(*used[i], style, geometry, drawn.band);
    }
  }
  if (programs.glow != nullptr) setGlowUniforms(*programs.glow, stylePresets[static_cast<size_t>(shown_.style)].glow);

  glEnable(GL_BLEND);
  glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC1_ALPHA, GL_ONE, GL_ONE);

  if (programs.prime != nullptr) prime(*programs.prime, style.opacity);
  if (programs.outsideSeams != nullptr || programs.glow != nullptr) {
    drawParts(programs, drawn.seams);
  } else {
    usePart(*programs.seams, false);
    mesh_.mesh().draw();
  }

  glDisable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFunc(GL_ONE, GL_ZERO);
  unbindTextureUnit(0);
  glUseProgram(0);
  return true;
}

}  // namespace fx
