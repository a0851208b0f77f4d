/*
 * Decides whether the current GL context can run the plugin and words the refusal when it cannot.
 * One macro list of entry points feeds both the list of names and the null check, so the two
 * cannot drift apart. The check goes from the context's version to the loaded pointers and stops
 * at the first problem. It needs a current context whose entry points GLEW has already loaded,
 * since the pointers are null before that; FxPlugin::initGl keeps this order.
 */
#include "plugin/gl_requirements.h"

#include "platform/logging.h"

namespace fx {
namespace {

// GLEW defines each name as its function pointer variable. A call added anywhere in the plugin to
// a GL function beyond 1.1 belongs here too, so that GL initialise refuses a context without it
// instead of calling through null later.
#define KORVA_GL_ENTRY_POINTS(X)           \
  X(glActiveTexture)                       \
  X(glAttachShader)                        \
  X(glBindBuffer)                          \
  X(glBindFramebuffer)                     \
  X(glBindSampler)                         \
  X(glBindVertexArray)                     \
  X(glBlitFramebuffer)                     \
  X(glBlendEquation)                       \
  X(glBlendEquationSeparate)               \
  X(glBlendFuncSeparate)                   \
  X(glBufferData)                          \
  X(glBufferSubData)                       \
  X(glCheckFramebufferStatus)              \
  X(glCompileShader)                       \
  X(glCreateProgram)                       \
  X(glCreateShader)                        \
  X(glDeleteBuffers)                       \
  X(glDeleteFramebuffers)                  \
  X(glDeleteProgram)                       \
  X(glDeleteSamplers)                      \
  X(glDeleteShader)                        \
  X(glDeleteVertexArrays)                  \
  X(glDetachShader)                        \
  X(glEnableVertexAttribArray)             \
  X(glFramebufferTexture2D)                \
  X(glGenBuffers)                          \
  X(glGenFramebuffers)                     \
  X(glGenSamplers)                         \
  X(glGenVertexArrays)                     \
  X(glGetFramebufferAttachmentParameteriv) \
  X(glGetBufferParameteri64v)              \
  X(glGetProgramInfoLog)                   \
  X(glGetProgramiv)                        \
  X(glGetShaderInfoLog)                    \
  X(glGetShaderiv)                         \
  X(glGetStringi)                          \
  X(glGetUniformLocation)                  \
  X(glLinkProgram)                         \
  X(glSamplerParameteri)                   \
  X(glShaderSource)                        \
  X(glUniform1f)                           \
  X(glUniform1i)                           \
  X(glUniform2f)                           \
  X(glUniform3f)                           \
  X(glUseProgram)                          \
  X(glVertexAttribPointer)

const char* glText(GLenum name) {
  // glGetString gives null on an error, and a null must not reach the %s of the messages below.
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  return text != nullptr ? text : "(none)";
}

}  // namespace

const std::vector<const char*>& requiredGlEntryPointNames() {
// The # operator takes its argument unexpanded, so the text is the plain GL name although GLEW
// defines that name as a macro.
#define KORVA_GL_ENTRY_NAME(name) #name,
  // Built on the first call and kept until the process ends, so the returned reference stays
  // valid.
  static const std::vector<const char*> names{KORVA_GL_ENTRY_POINTS(KORVA_GL_ENTRY_NAME)};
#undef KORVA_GL_ENTRY_NAME
  return names;
}

const char* missingGlEntryPoint() {
// Here the name does expand to GLEW's pointer in the comparison, while #name still gives its
// spelling as a literal that the caller need not free.
#define KORVA_GL_ENTRY_CHECK(name) \
  if (name == nullptr) return #name;
  // Becomes one if statement per entry, so with several missing the earliest in the list is
  // reported.
  KORVA_GL_ENTRY_POINTS(KORVA_GL_ENTRY_CHECK)
#undef KORVA_GL_ENTRY_CHECK
  return nullptr;
}

std::string glRequirementProblem() {
  const GlVersion version = currentGlVersion();
  // 3.3 and 4.0 fail here, 4.1 and 4.6 pass. OpenGL ES parses as 0.0 and so fails too, with its
  // own version text quoted in the message.
  if (!version.atLeast(kRequiredGlMajor, kRequiredGlMinor)) {
    return formatText("KORVA: the GL context offers OpenGL \"%s\" (%s); OpenGL %d.%d or later is needed",
                      glText(GL_VERSION), glText(GL_RENDERER), kRequiredGlMajor, kRequiredGlMinor);
  }
  // A context can claim a sufficient version and still leave a pointer null, so the version alone
  // does not settle it.
  if (const char* missing = missingGlEntryPoint(); missing != nullptr) {
    return formatText("KORVA: the GL context offers OpenGL \"%s\" (%s) without %s; OpenGL %d.%d with all its "
                      "entry points is needed",
                      glText(GL_VERSION), glText(GL_RENDERER), missing, kRequiredGlMajor, kRequiredGlMinor);
  }
  return {};
}

}  // namespace fx
