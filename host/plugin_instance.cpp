/*
 * Drives one plugin instance through numbered library calls. Creation obtains an ID, and later
 * calls send it back together with a value or the address of a record. Setters compare the low 32
 * bits of the answer with kSuccess, while getters turn a failure answer into nullopt. For a frame,
 * the input textures become records, the records are copied, and the plugin draws into the host's
 * framebuffer at the size remembered from creation or the last accepted resize.
 */
#include "host/plugin_instance.h"

namespace fx::host {

std::unique_ptr<PluginInstance> PluginInstance::create(const PluginLibrary& library,
                                                       const ff::ViewportStruct& viewport, std::string* error) {
  void* id = library.callPointer(ff::kInstantiateGl, &viewport).PointerValue;
  // Tested before construction, so an instance object never holds a failed ID and the destructor
  // has a real one to hand back.
  if (PluginLibrary::failedPointer(id)) {
    if (error != nullptr) *error = "the plugin refused to instantiate (code 18 failed)";
    return nullptr;
  }
  return std::unique_ptr<PluginInstance>(new PluginInstance(library, id, viewport));
}

std::unique_ptr<PluginInstance> PluginInstance::create(const PluginLibrary& library, int width, int height,
                                                       std::string* error) {
  // The casts keep the bits, so -1 would arrive as 4294967295; sizes must not be negative.
  const ff::ViewportStruct viewport{0, 0, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
  return create(library, viewport, error);
}

PluginInstance::PluginInstance(const PluginLibrary& library, void* id, const ff::ViewportStruct& viewport)
    : library_(library), id_(id), viewport_(viewport) {}

PluginInstance::~PluginInstance() { library_.callValue(ff::kDeinstantiateGl, 0, id_); }

bool PluginInstance::setFloat(int index, float value) const {
  ff::SetParameterStruct record{};
  record.ParameterNumber = static_cast<std::uint32_t>(index);
  // Clears the full pointer width, then the float bits fill the low half: 0.5f travels as
  // 0x3F000000 with zeros above it.
  record.NewParameterValue.PointerValue = nullptr;
  record.NewParameterValue.UIntValue = bitsFromFloat(value);
  return library_.callPointer(ff::kSetParameter, &record, id_).UIntValue == ff::kSuccess;
}

// The pointer belongs to the caller's string and is good only while that string lives unchanged.
bool PluginInstance::setText(int index, const std::string& text) const { return setTextPointer(index, text.c_str()); }

bool PluginInstance::setTextPointer(int index, const char* text) const {
  ff::SetParameterStruct record{};
  record.ParameterNumber = static_cast<std::uint32_t>(index);
  record.NewParameterValue.PointerValue = const_cast<char*>(text);
  return library_.callPointer(ff::kSetParameter, &record, id_).UIntValue == ff::kSuccess;
}

std::optional<float> PluginInstance::getFloat(int index) const {
  const std::uint32_t bits = library_.callUInt(ff::kGetParameter, static_cast<std::uint32_t>(index), id_);
  // The failure code is all ones, which as a float is a NaN, so no ordinary number is mistaken for
  // a failure.
  if (PluginLibrary::failed(bits)) return std::nullopt;
  return floatFromBits(bits);
}

std::optional<std::string> PluginInstance::getText(int index) const {
  // Takes the whole pointer from the answer; the low 32 bits that getFloat() reads would cut an
  // address in half.
  const auto* text =
      static_cast<const char*>(library_.callValue(ff::kGetParameter, static_cast<std::uint32_t>(index), id_).PointerValue);
  if (PluginLibrary::failedPointer(text)) return std::nullopt;
  // Copied up to the NUL, so the result no longer depends on the plugin's buffer. An empty text is
  // a valid answer, distinct from nullopt.
  return std::string(text);
}

std::optional<std::string> PluginInstance::display(int index) const {
  const auto* text = static_cast<const char*>(
      library_.callValue(ff::kGetParameterDisplay, static_cast<std::uint32_t>(index), id_).PointerValue);
  if (PluginLibrary::failedPointer(text)) return std::nullopt;
  return std::string(text);
}

bool PluginInstance::setBeatInfo(float bpm, float barPhase) const {
  const ff::SetBeatinfoStruct record{bpm, barPhase};
  return library_.callPointer(ff::kSetBeatInfo, &record, id_).UIntValue == ff::kSuccess;
}

bool PluginInstance::setTime(double seconds) const {
  // Sends the address of the local double, which is gone once this method returns.
  return library_.callPointer(ff::kSetTime, &seconds, id_).UIntValue == ff::kSuccess;
}

bool PluginInstance::setHostInfo(const char* name, const char* version) const {
  const ff::SetHostinfoStruct record{name, version};
  return library_.callPointer(ff::kSetHostInfo, &record, id_).UIntValue == ff::kSuccess;
}

bool PluginInstance::resize(const ff::ViewportStruct& viewport) {
  const bool ok = library_.callPointer(ff::kResize, &viewport, id_).UIntValue == ff::kSuccess;
  // A refused size is not remembered, because processFrameRecords() takes its GL viewport from
  // here.
  if (ok) viewport_ = viewport;
  return ok;
}

bool PluginInstance::processFrame(const std::vector<const InputTexture*>& inputs, GLuint hostFbo) const {
  std::vector<const ff::TextureStruct*> records;
  records.reserve(inputs.size());
  // A null input keeps its place: {A, null, B} gives three records with the middle one null, so B
  // stays input 2.
  for (const InputTexture* input : inputs) records.push_back(input != nullptr ? &input->textureStruct() : nullptr);
  return processFrameRecords(records, hostFbo);
}

bool PluginInstance::processFrame(const std::vector<const InputTexture*>& inputs, const RenderTarget& target) const {
  return processFrame(inputs, target.fbo());
}

bool PluginInstance::processFrameRecords(const std::vector<const ff::TextureStruct*>& records,
                                         GLuint hostFbo) const {
  // The host hands over a mutable array of mutable records; copies keep the caller's intact.
  std::vector<ff::TextureStruct> copies;
  // Needed for correctness, not only speed: pointers holds addresses inside copies, and a
  // reallocation during the loop would leave the earlier ones dangling. The record count is the
  // upper limit, since nulls add no copy.
  copies.reserve(records.size());
  std::vector<ff::TextureStruct*> pointers;
  for (const ff::TextureStruct* record : records) {
    if (record == nullptr) {
      pointers.push_back(nullptr);
    } else {
      copies.push_back(*record);
      pointers.push_back(&copies.back());
    }
  }
  ff::ProcessOpenGLStruct process{};
  process.numInputTextures = static_cast<std::uint32_t>(pointers.size());
  process.inputTextures = pointers.empty() ? nullptr : pointers.data();
  process.HostFBO = hostFbo;
  // Binding and viewport must be set before the call, and both stay set afterwards; the previous
  // state is not restored.
  glBindFramebuffer(GL_FRAMEBUFFER, hostFbo);
  glViewport(static_cast<GLint>(viewport_.x), static_cast<GLint>(viewport_.y), static_cast<GLsizei>(viewport_.width),
             static_cast<GLsizei>(viewport_.height));
  return library_.callPointer(ff::kProcessOpenGl, &process, id_).UIntValue == ff::kSuccess;
}

}  // namespace fx::host
