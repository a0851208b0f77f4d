if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wpedantic)
  if(KORVA_WERROR)
    add_compile_options(-Werror)
  endif()
endif()

if(KORVA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(WIN32)
  # Windows version resources (cmake/version_info.rc) in the DLL and the tool.
  enable_language(RC)
  # No link time in the PE header: the same sources give the same bytes.
  add_link_options(-Wl,--no-insert-timestamp)
endif()

if(KORVA_RELEASE)
  # No build folder inside a binary: source and build paths are written relative.
  add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
endif()

# A binary that a release ships: in a release build, stripped, with its linker map (NAME.map beside
# it), from which scripts/release tells what is linked into it.
function(korva_shipped_binary target)
  if(KORVA_RELEASE)
    target_link_options(${target} PRIVATE "LINKER:--strip-all" "LINKER:-Map=$<TARGET_FILE:${target}>.map")
  endif()
endfunction()
