#include "render/frame_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "geometry/band_geometry.h"
#include "gl/fullscreen.h"
#include "platform/digest.h"
#include "platform/logging.h"
#include "render/parameter_reading.h"
#include "render/rimflare.h"
#include "slices/slice_client.h"
#include "styles/style_presets.h"
#include "styles/style_shader_sources.h"

namespace fx {
namespace {

// Output option indices of "Output".
enum OutputMode : int { kOverInput = 0, kFrameOnly = 1, kOverBlack = 2 };

constexpr int kLastStyle = static_cast<int>(kStyleCount) - 1;

const char* const kCopyFragmentSource = R"glsl(#version 410 core
uniform sampler2D uIn;
uniform vec2 uMaxUV;
in vec2 vUV;
out vec4 fragColor;
void main() {
  fragColor = texture(uIn, vUV * uMaxUV);
}
)glsl";

const char* gFragmentOverride = nullptr;

// The style fragment stage is assembled once per process: it is constant.
const std::string& styleFragment() {
  static const std::string text = styleFragmentSource();
  return text;
}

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

}  // namespace

FrameRenderer::FrameRenderer() = default;
FrameRenderer::~FrameRenderer() = default;

void FrameRenderer::overrideStyleFragmentSource(const char* source) { gFragmentOverride = source; }

bool FrameRenderer::create() {
  const char* fragment = gFragmentOverride != nullptr ? gFragmentOverride : styleFragment().c_str();
  const bool styleBuilt = styleProgram_.build(kBorderVertexGlsl, fragment, "rimflare");
  const bool copyBuilt = copyProgram_.build(kFullScreenVertexSource, kCopyFragmentSource, "rimflare-copy");

  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
  stylePrograms_.create(ShaderProgram::parallelCompileSupported());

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

  // Subscribe the new client before the old one goes, so the worker is not stopped and restarted.
  auto client = std::make_unique<SliceClient>();
  sliceClient_ = std::move(client);

  // The mesh buffers are new and empty: the next frame must upload the mesh again even when nothing
  // that the key covers has changed, and nothing is drawn until it has.
  geometryKey_ = 0;
  return styleBuilt && copyBuilt;
}

void FrameRenderer::release() {
  // The background build ends before anything it could hand over goes.
  builder_.stop();
  uploading_.reset();
  styleProgram_.release();
  stylePrograms_.release();
  copyProgram_.release();
  for (PagedMesh& mesh : meshes_) mesh.release();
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

void FrameRenderer::drawBackground(Rimflare& plugin, int output) {
  if (output == kOverInput && plugin.inputTexture() != 0) {
    // The copy covers the whole viewport, so nothing needs clearing.
    glUseProgram(copyProgram_.program());
    copyProgram_.bindTexture("uIn", 0, plugin.inputTexture());
    setVec2(copyProgram_, "uMaxUV", plugin.maxUV()[0], plugin.maxUV()[1]);
    // An input of the viewport's size maps texel for texel onto it, where nearest sampling reads
    // exactly what filtering would and a software rasteriser copies it in about half the time;
    // any other size keeps the texture's own filtering. The host's sampler on unit 0 comes back.
    const Viewport viewport = plugin.viewport();
    const bool sameSize = plugin.inputWidth() == viewport.width && plugin.inputHeight() == viewport.height;
    GLint hostSampler = 0;
    if (sameSize) {
      glGetIntegerv(GL_SAMPLER_BINDING, &hostSampler);
      glBindSampler(0, nearestSampler_);
    }
    drawFullScreenTriangle(copyProgram_, plugin);
    if (sameSize) glBindSampler(0, static_cast<GLuint>(hostSampler));
    unbindTextureUnit(0);
    return;
  }
  const float alpha = output == kOverBlack ? 1.0f : 0.0f;
  glClearColor(0.0f, 0.0f, 0.0f, alpha);
  glClear(GL_COLOR_BUFFER_BIT);
}

void FrameRenderer::updateGeometry(Rimflare& plugin, std::uint64_t key, int layout, const SetupPtr& setup,
                                   const BandGeometry& band) {
  // Work for a key that is no longer wanted is dropped.
  if (uploading_ && uploading_->key() != key) uploading_.reset();
  if (builder_.pending() && builder_.pendingKey() != key) builder_.cancel();

  if (key != geometryKey_ && !uploading_ && !builder_.pending()) {
    const RimflareParams& p = plugin.params();
    GeometryInputs inputs;
    inputs.key = key;
    inputs.layout = layout;
    inputs.setup = setup;
    inputs.width = plugin.outputWidth();
    inputs.height = plugin.outputHeight();
    inputs.columns = readOption(plugin.paramValue(p.columns));
    inputs.rows = readOption(plugin.paramValue(p.rows));
    inputs.gapPixels = static_cast<float>(inputs.width) * plugin.paramValue(p.gap);
    inputs.onlySlices = plugin.textParam(p.onlySlices);
    inputs.band = band;
    // Built at once, so small enough to upload at once too: the frame shows what changed. An
    // offline render has no frame to keep short, and every frame must show its geometry.
    const bool whole = plugin.rendersOffline();
    startUpload(builder_.start(std::move(inputs), std::move(geometry_.mesh),
                               whole ? GeometryBuild::kNoLimit : GeometryBuilder::kInlineVertices,
                               whole ? GeometryBuild::kNoTimeLimit : GeometryBuilder::kInlineWorkSeconds));
    while (uploading_ && !uploadMesh().complete()) uploadMesh().writeNextPage(uploading_->geometry().mesh.data());
  }
  if (!uploading_) startUpload(builder_.poll());
  if (!uploading_) return;
  // A mesh built in the background goes up a page per frame.
  if (uploadMesh().complete() || uploadMesh().writeNextPage(uploading_->geometry().mesh.data())) {
    adoptUploadedGeometry(plugin);
  }
}

void FrameRenderer::startUpload(std::unique_ptr<GeometryBuild> build) {
  if (!build) return;
  uploadMesh().begin(build->geometry().mesh.size());
  uploading_ = std::move(build);
}

void FrameRenderer::adoptUploadedGeometry(Rimflare& plugin) {
  const std::unique_ptr<GeometryBuild> build = std::move(uploading_);
  Geometry& next = build->geometry();
  // Said once per setup and number of slices left out, not on every rebuild that a moved slider
  // causes.
  if (next.slicesLeftOut > 0) {
    const std::uint64_t budgetKey =
        hashUInt64(next.slicesLeftOut, hashUInt64(next.slicesListed, hashText(build->setupName(), kHashSeed)));
    if (budgetKey != loggedBudgetKey_) {
      loggedBudgetKey_ = budgetKey;
      logMessage("KORVA %s: setup '%s' needs more than %u border vertices - %u of %u slices left out%s",
                 plugin.displayName(), build->setupName().c_str(), static_cast<unsigned>(kMeshVertexBudget),
                 static_cast<unsigned>(next.slicesLeftOut), static_cast<unsigned>(next.slicesListed),
                 next.fullFrameInstead ? ", the full frame drawn instead" : "");
    }
  }
  animation_.resetTriggers(next.outlines.size());
  geometry_ = std::move(next);
  drawnMesh_ = 1 - drawnMesh_;
  geometryKey_ = geometry_.key;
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

void FrameRenderer::setStyleUniforms(Rimflare& plugin, ShaderProgram& program, int style,
                                     const BandGeometry& band) {
  const RimflareParams& p = plugin.params();
  const StylePreset& preset = stylePresets[static_cast<size_t>(style)];
  const int colors = readOption(plugin.paramValue(p.colors));
  float colorA[3];
  float colorB[3];
  for (int i = 0; i < 3; ++i) {
    colorA[i] = colors == 1 ? plugin.paramValue(p.colorA + i) : preset.colorA[i];
    colorB[i] = colors == 1 ? plugin.paramValue(p.colorB + i) : preset.colorB[i];
  }

  glUseProgram(program.program());
  setVec2(program, "uRes", static_cast<float>(plugin.outputWidth()), static_cast<float>(plugin.outputHeight()));
  // A style's own program has the index built in and no uStyle: skipped like any missing uniform.
  setInt(program, "uStyle", style);
  // The clock wraps so that float precision in the shader never degrades over a long show.
  setFloat(program, "uTime", static_cast<float>(std::fmod(animationTime_, 10000.0)));
  setFloat(program, "uDir", readOption(plugin.paramValue(p.direction)) == 0 ? 1.0f : -1.0f);
  setFloat(program, "uT", band.thickness);
  setFloat(program, "uEdge0", band.edge0);
  setFloat(program, "uGlow", std::max(readGlow(plugin.paramValue(p.glow)), 0.05f));
  setFloat(program, "uDetail", readPatternSize(plugin.paramValue(p.patternSize)));
  setFloat(program, "uBright", plugin.paramValue(p.brightness));
  setVec3(program, "uA", colorA);
  setVec3(program, "uB", colorB);
  setInt(program, "uRainbow", colors == 2 ? 1 : 0);
  setFloat(program, "uOpacity", plugin.paramValue(p.opacity));
  program.bindTexture("uSliceData", 0, sliceDataTexture_);
}

void FrameRenderer::render(Rimflare& plugin) {
  const RimflareParams& p = plugin.params();
  const int width = plugin.outputWidth();
  const int height = plugin.outputHeight();

  drawBackground(plugin, readOption(plugin.paramValue(p.output)));

  const int style = std::clamp(readOption(plugin.paramValue(p.style)), 0, kLastStyle);
  const StylePreset& preset = stylePresets[static_cast<size_t>(style)];

  const SetupPtr setup = sliceClient_ ? sliceClient_->current(width, height) : SetupPtr();

  const int layout = readOption(plugin.paramValue(p.layout));
  BandInputs inputs;
  inputs.outputHeight = height;
  inputs.thickness = plugin.paramValue(p.thickness);
  inputs.position = readOption(plugin.paramValue(p.position));
  inputs.inset = plugin.paramValue(p.inset);
  inputs.glow = readGlow(plugin.paramValue(p.glow));
  inputs.corners = readOption(plugin.paramValue(p.corners));
  inputs.roundSize = plugin.paramValue(p.roundSize);
  inputs.patternSize = readPatternSize(plugin.paramValue(p.patternSize));
  const BandGeometry band = computeBandGeometry(inputs, preset);

  const int columns = readOption(plugin.paramValue(p.columns));
  const int rows = readOption(plugin.paramValue(p.rows));
  const float keyFloats[11] = {band.thickness,
                               band.edge0,
                               band.glowFactor,
                               plugin.paramValue(p.roundSize),
                               band.roundCorners ? 1.0f : 0.0f,
                               static_cast<float>(layout),
                               static_cast<float>(columns),
                               static_cast<float>(rows),
                               plugin.paramValue(p.gap),
                               band.innerReachScaled,
                               band.outerReachScaled};
  uint64_t key = hashInt32(width, kHashSeed);
  for (const float value : keyFloats) key = hashFloat(value, key);
  key = hashInt32(height, key);
  const std::string& only = plugin.textParam(p.onlySlices);
  key = hashText(only, key);
  key = hashUInt64(setup ? setup->hash : 0, key);

  if (key != geometryKey_ || uploading_ || builder_.pending()) updateGeometry(plugin, key, layout, setup, band);

  const size_t sliceCount = geometry_.outlines.size();
  if (sliceCount == 0 || drawnMesh().vertexCount() == 0) return;

  AnimationInputs animationInputs;
  animationInputs.mode = readOption(plugin.paramValue(p.mode));
  animationInputs.beatRate = readOption(plugin.paramValue(p.beatRate));
  animationInputs.decay = plugin.paramValue(p.decay);
  animationInputs.chaseOrder = readOption(plugin.paramValue(p.chaseOrder));
  animationInputs.elapsedSeconds = plugin.elapsedSeconds();
  animationInputs.bpm = plugin.bpm();
  animationInputs.beatPosition = plugin.beatPosition();
  animationInputs.outputWidth = width;
  animationInputs.outputHeight = height;
  animationInputs.flashFired = plugin.takeTrigger(p.flash);
  computeSliceData(sliceCount,
                   SliceDataSource{geometry_.outlines, geometry_.enabled, geometry_.pathLengths, geometry_.extents},
                   animationInputs, animation_, sliceTexels_);
  uploadSliceData(sliceCount);

  animationTime_ += static_cast<double>(plugin.deltaSeconds()) * static_cast<double>(plugin.paramValue(p.speed));

  // The band of the drawn mesh: while a new geometry is on its way, the old mesh keeps its own.
  // The style's own program once the driver has built it; the all-styles program until then.
  ShaderProgram* own = stylePrograms_.programFor(style);
  setStyleUniforms(plugin, own != nullptr ? *own : styleProgram_, style, geometry_.band);

  glEnable(GL_BLEND);
  glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC1_ALPHA, GL_ONE, GL_ONE);

  drawnMesh().draw();

  glDisable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFunc(GL_ONE, GL_ZERO);
  unbindTextureUnit(0);
  glUseProgram(0);
}

}  // namespace fx
