# Cross build of the Windows x64 DLL and its tests with Debian's mingw-w64 (posix thread model:
# the win32 model has no std::thread, and the slice worker needs one). Tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KORVA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KORVA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KORVA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KORVA_MINGW_PREFIX}-windres)
set(CMAKE_AR ${KORVA_MINGW_PREFIX}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${KORVA_MINGW_PREFIX}-gcc-ranlib-posix CACHE FILEPATH "")

# The static GLEW, Clipper and GoogleTest that scripts/build-windows builds for this target.
if(NOT KORVA_WIN_DEPS)
  if(DEFINED ENV{KORVA_WIN_DEPS})
    set(KORVA_WIN_DEPS "$ENV{KORVA_WIN_DEPS}")
  else()
    get_filename_component(KORVA_WIN_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build-win-deps/prefix" ABSOLUTE)
  endif()
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KORVA_WIN_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${KORVA_MINGW_PREFIX} "${KORVA_WIN_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test executables run under Wine (own HOME and prefix per run, virtual display for GL).
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run")

# Test programs and tools carry their C++ runtime inside, like the DLL: Wine (or a user's
# machine) has no MinGW runtime DLLs to find.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
