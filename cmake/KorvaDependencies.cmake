set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
add_library(korva_threads INTERFACE)
target_link_libraries(korva_threads INTERFACE Threads::Threads)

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
