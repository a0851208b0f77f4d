// The Windows backend of the headless host's GL context: a hidden window, a legacy WGL context to
// reach wglCreateContextAttribsARB, then the OpenGL 4.1 core context a video host would give the
// plugin. Same class and interface as the EGL backend, so the host and its tests do not change.
#if defined(_WIN32)

#include "host/egl_context.h"

#include <GL/glew.h>

#include <string>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace fx::host {
namespace {

// From the WGL_ARB_create_context and WGL_ARB_create_context_profile extensions.
constexpr int kContextMajorVersion = 0x2091;
constexpr int kContextMinorVersion = 0x2092;
constexpr int kContextProfileMask = 0x9126;
constexpr int kContextCoreProfileBit = 0x0001;
constexpr int kContextCompatibilityProfileBit = 0x0002;
using CreateContextAttribsFn = HGLRC(WINAPI*)(HDC, HGLRC, const int*);

constexpr wchar_t kWindowClass[] = L"KorvaHeadlessHostGL";

HWND createHiddenWindow() {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSW windowClass{};
  // CS_OWNDC gives the window one device context of its own, so the pixel format set on it stays
  // and the HDC can be kept for the object's whole life.
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = ::DefWindowProcW;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kWindowClass;
  ::RegisterClassW(&windowClass);  // fails harmlessly when already registered
  // Never shown: the host renders only into its own framebuffers.
  return ::CreateWindowExW(0, kWindowClass, L"KORVA host", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr,
                           instance, nullptr);
}

// Has to run before wglCreateContext, which needs a pixel format on the device context. The sizes
// are requests: ChoosePixelFormat returns the nearest format the system offers, or 0. Windows lets
// a window's pixel format be set only once.
bool choosePixelFormat(HDC dc) {
  PIXELFORMATDESCRIPTOR format{};
  format.nSize = sizeof format;
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  format.cColorBits = 32;
  format.cAlphaBits = 8;
  format.cDepthBits = 24;
  format.cStencilBits = 8;
  format.iLayerType = PFD_MAIN_PLANE;
  const int index = ::ChoosePixelFormat(dc, &format);
  return index != 0 && ::SetPixelFormat(dc, index, &format);
}

// Call with a context current on this thread; wglGetProcAddress returns null without one.
CreateContextAttribsFn loadCreateContextAttribs() {
  PROC procedure = ::wglGetProcAddress("wglCreateContextAttribsARB");
  CreateContextAttribsFn function = nullptr;
  static_assert(sizeof function == sizeof procedure);
  // Copies the pointer's bits instead of casting between unrelated function types; the assertion
  // above guarantees that both have the same size.
  __builtin_memcpy(&function, &procedure, sizeof function);
  return function;
}

// The legacy context exists only to look up wglCreateContextAttribsARB.
HGLRC createContext(HDC dc, const ContextFlavour& flavour, std::string& error) {
  HGLRC legacy = ::wglCreateContext(dc);
  if (legacy == nullptr || !::wglMakeCurrent(dc, legacy)) {
    error = "wglCreateContext failed";
    if (legacy != nullptr) ::wglDeleteContext(legacy);
    return nullptr;
  }
  // The lookup and the call through the pointer both happen while the legacy context is still
  // current.
  const CreateContextAttribsFn createContextAttribs = loadCreateContextAttribs();
  HGLRC core = nullptr;
  if (createContextAttribs == nullptr) {
    error = "no wglCreateContextAttribsARB";
  } else {
    // Name and value pairs closed by a 0. A 4.1 core request reads 0x2091, 4, 0x2092, 1, 0x9126,
    // 1, 0.
    const int attributes[] = {kContextMajorVersion, flavour.major, kContextMinorVersion, flavour.minor,
                              kContextProfileMask,
                              flavour.core ? kContextCoreProfileBit : kContextCompatibilityProfileBit, 0};
    core = createContextAttribs(dc, nullptr, attributes);
    if (core == nullptr) {
      error = "wglCreateContextAttribsARB(" + std::to_string(flavour.major) + "." + std::to_string(flavour.minor) +
              (flavour.core ? " core" : " compatibility") + ") failed";
    }
  }
  ::wglMakeCurrent(nullptr, nullptr);
  ::wglDeleteContext(legacy);
  // No context is current at this point, so the caller must bind the returned one; null means
  // `error` has been filled.
  return core;
}

HDC deviceContext(void* display) { return static_cast<HDC>(display); }
HGLRC glContext(void* context) { return static_cast<HGLRC>(context); }

}  // namespace

EglContext::EglContext(ContextFlavour flavour) {
  HWND window = createHiddenWindow();
  if (window == nullptr) {
    error_ = "cannot create the hidden GL window";
    return;
  }
  HDC dc = ::GetDC(window);
  if (dc == nullptr || !choosePixelFormat(dc)) {
    error_ = "no OpenGL pixel format for the hidden window";
    return;
  }
  // Stored before the context is created, so that the destructor releases the device context and
  // window even when a later step fails.
  display_ = dc;
  HGLRC core = createContext(dc, flavour, error_);
  if (core == nullptr) return;
  // makeCurrent() reads this member, so it is set before the call.
  context_ = core;
  if (!makeCurrent()) {
    error_ = "wglMakeCurrent failed";
    ::wglDeleteContext(core);
    // Cleared so that the destructor does not delete the same context again.
    context_ = nullptr;
    return;
  }
  // Without this GLEW may leave entry points unloaded in a core context, whose extensions it
  // cannot list the old way.
  glewExperimental = GL_TRUE;
  // glewInit can report an error although the functions were loaded, so it counts as failed only
  // when glCreateShader is missing too.
  if (glewInit() != GLEW_OK && glCreateShader == nullptr) {
    error_ = "glewInit failed";
    ::wglMakeCurrent(nullptr, nullptr);
    ::wglDeleteContext(core);
    context_ = nullptr;
    return;
  }
  // Discards the error that glewInit can leave behind in a core context, so that a later check
  // does not blame its own call.
  glGetError();
}

EglContext::~EglContext() {
  if (context_ != nullptr) {
    ::wglMakeCurrent(nullptr, nullptr);
    ::wglDeleteContext(glContext(context_));
  }
  if (display_ != nullptr) {
    // The window is not stored; it is looked up from its device context, which must happen before
    // that is released.
    HWND window = ::WindowFromDC(deviceContext(display_));
    ::ReleaseDC(window, deviceContext(display_));
    if (window != nullptr) ::DestroyWindow(window);
  }
}

// Binds the context to the calling thread; a context can be current on only one thread at a time.
bool EglContext::makeCurrent() {
  if (context_ == nullptr) return false;
  return ::wglMakeCurrent(deviceContext(display_), glContext(context_)) != FALSE;
}

}  // namespace fx::host

#endif  // _WIN32
