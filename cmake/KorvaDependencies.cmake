set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
add_library(korva_threads INTERFACE)
target_link_libraries(korva_threads INTERFACE Threads::Threads)

if(WIN32)
  # Cross build for Windows: static GLEW and Clipper built by scripts/build-windows under
  # KORVA_WIN_DEPS (set by the toolchain file); opengl32 is the system's GL.
  add_library(GLEW::GLEW INTERFACE IMPORTED)
  target_include_directories(GLEW::GLEW SYSTEM INTERFACE "${KORVA_WIN_DEPS}/include")
  target_compile_definitions(GLEW::GLEW INTERFACE GLEW_STATIC GLEW_NO_GLU)
  target_link_libraries(GLEW::GLEW INTERFACE "${KORVA_WIN_DEPS}/lib/libglew32s.a" opengl32)
  find_package(OpenGL REQUIRED)
  add_library(korva_glew INTERFACE)
  target_link_libraries(korva_glew INTERFACE GLEW::GLEW OpenGL::GL)

  add_library(korva_polyclipping INTERFACE)
  target_include_directories(korva_polyclipping SYSTEM INTERFACE
    "${KORVA_WIN_DEPS}/include" "${KORVA_WIN_DEPS}/include/polyclipping")
  target_link_libraries(korva_polyclipping INTERFACE "${KORVA_WIN_DEPS}/lib/libpolyclipping.a")
elseif(KORVA_RELEASE)
  # A released plugin runs on any Linux: GLEW from Debian's static archive, Clipper built from
  # Debian's source package by scripts/release under KORVA_LINUX_DEPS, both linked in; only the
  # system's GL dispatch libraries stay shared.
  set(GLEW_USE_STATIC_LIBS ON)
  find_package(GLEW REQUIRED)
  find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
  # Debian's static GLEW finds the GL entry points through glXGetProcAddressARB.
  foreach(glew GLEW::glew_s GLEW::GLEW)
    set_property(TARGET ${glew} APPEND PROPERTY INTERFACE_LINK_LIBRARIES OpenGL::GLX)
  endforeach()
  add_library(korva_glew INTERFACE)
  target_link_libraries(korva_glew INTERFACE GLEW::glew_s OpenGL::GL)

  if(NOT EXISTS "${KORVA_LINUX_DEPS}/lib/libpolyclipping.a")
    message(FATAL_ERROR "KORVA_RELEASE needs KORVA_LINUX_DEPS, the folder with lib/libpolyclipping.a (scripts/release)")
  endif()
  add_library(korva_polyclipping INTERFACE)
  target_include_directories(korva_polyclipping SYSTEM INTERFACE "${KORVA_LINUX_DEPS}/include")
  target_link_libraries(korva_polyclipping INTERFACE "${KORVA_LINUX_DEPS}/lib/libpolyclipping.a")
else()
  # GLEW loads the OpenGL entry points (Debian's libglew-dev).
  find_package(GLEW REQUIRED)
  find_package(OpenGL REQUIRED COMPONENTS OpenGL)
  add_library(korva_glew INTERFACE)
  target_link_libraries(korva_glew INTERFACE GLEW::GLEW OpenGL::GL)

  # Polygon clipping for slice masks (Debian's libpolyclipping-dev, Clipper 6.4).
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
  add_library(korva_polyclipping INTERFACE)
  target_link_libraries(korva_polyclipping INTERFACE PkgConfig::POLYCLIPPING)
endif()
