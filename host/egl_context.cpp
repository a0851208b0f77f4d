/*
 * Brings up a windowless OpenGL context in a fixed order: display, EGL initialisation, API choice,
 * config, context, make current, and last GLEW, which needs a current context. A fatal step
 * records error_ and returns with context_ null, which is what marks the object as not valid. The
 * destructor undoes what was reached and takes a set display_ as the sign that EGL was
 * initialised.
 */
#include "host/egl_context.h"

#include <GL/glew.h>
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string>

namespace fx::host {
namespace {

EGLDisplay openSurfacelessDisplay() {
  // An extension function, so it is looked up at run time; a null result becomes EGL_NO_DISPLAY
  // for the constructor to report.
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay == nullptr) return EGL_NO_DISPLAY;
  return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

}  // namespace

EglContext::EglContext(ContextFlavour flavour) {
  EGLDisplay display = openSurfacelessDisplay();
  if (display == EGL_NO_DISPLAY) {
    error_ = "no EGL surfaceless display";
    return;
  }
  if (!eglInitialize(display, nullptr, nullptr)) {
    error_ = "eglInitialize failed";
    return;
  }
  // Stored only once eglInitialize has succeeded, so the destructor never terminates a display
  // that was not initialised.
  display_ = display;
  if (!eglBindAPI(EGL_OPENGL_API)) {
    error_ = "eglBindAPI(OpenGL) failed";
    return;
  }
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // Finding no config is not fatal here: a null config equals EGL_NO_CONFIG_KHR, and
  // eglCreateContext decides whether the driver accepts it.
  if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) config = nullptr;
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                      flavour.major,
                                      EGL_CONTEXT_MINOR_VERSION,
                                      flavour.minor,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      flavour.core ? EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT
                                                   : EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                      EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) {
    error_ = "eglCreateContext(" + std::to_string(flavour.major) + "." + std::to_string(flavour.minor) +
             (flavour.core ? " core" : " compatibility") + ") failed";
    return;
  }
  // Set before the call because makeCurrent reads context_; the failure paths below reset it to
  // null.
  context_ = context;
  if (!makeCurrent()) {
    error_ = "eglMakeCurrent failed";
    eglDestroyContext(display, context);
    context_ = nullptr;
    return;
  }
  // Without a GLX display glewInit reports GLEW_ERROR_NO_GLX_DISPLAY (4) but has loaded every
  // core entry point through the dispatch library; only a missing glCreateShader is fatal.
  glewExperimental = GL_TRUE;
  const GLenum status = glewInit();
  if (status != GLEW_OK && glCreateShader == nullptr) {
    error_ = "glewInit failed";
    // Unbound first, because EGL puts off destroying a context for as long as it is current.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    context_ = nullptr;
    return;
  }
  // Drops an error that glewInit may have raised, so that later checks do not blame it on other
  // calls.
  glGetError();
}

EglContext::~EglContext() {
  if (display_ == nullptr) return;
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_ != nullptr) eglDestroyContext(display_, context_);
  eglTerminate(display_);
}

bool EglContext::makeCurrent() {
  if (context_ == nullptr) return false;
  return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

}  // namespace fx::host
