# Common flags for everything we compile.
add_library(lumo_flags INTERFACE)
target_compile_options(lumo_flags INTERFACE -Wall -Wextra)
if(LUMO_WERROR)
  target_compile_options(lumo_flags INTERFACE -Werror)
endif()
if(LUMO_SANITIZE STREQUAL "address")
  target_compile_options(lumo_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(lumo_flags INTERFACE -fsanitize=address,undefined)
elseif(LUMO_SANITIZE STREQUAL "thread")
  target_compile_options(lumo_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(lumo_flags INTERFACE -fsanitize=thread)
elseif(NOT LUMO_SANITIZE STREQUAL "")
  message(FATAL_ERROR "LUMO_SANITIZE must be empty, address or thread")
endif()
if(LUMO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "LUMO_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
  endif()
  target_compile_options(lumo_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(lumo_flags INTERFACE -fsanitize=address,undefined)
endif()
if(LUMO_PREBUILT_ASSETS)
  set(lumo_build_assets "${LUMO_PREBUILT_ASSETS}")
else()
  set(lumo_build_assets "${CMAKE_BINARY_DIR}/assets")
endif()
target_compile_definitions(lumo_flags INTERFACE
  LUMO_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets"
  LUMO_BUILD_ASSETS="${lumo_build_assets}")

# lumo_library(<name> <folder> [ALSO <folder>...] [EXCLUDE <folder>...] [DEPS ...]): a static
# library of every .cpp below <folder> and the ALSO folders, leaving out the EXCLUDE folders
# (paths relative to the current source directory).
function(lumo_library name folder)
  cmake_parse_arguments(ARG "" "" "ALSO;EXCLUDE;DEPS" ${ARGN})
  set(sources "")
  foreach(f ${folder} ${ARG_ALSO})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${f}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  foreach(f ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${f}/")
  endforeach()
  if(NOT sources)
    # A subsystem not written yet still exists as a target, so links stay the same.
    set(sources "${CMAKE_BINARY_DIR}/empty_${name}.cpp")
    file(WRITE "${sources}" "// ${name} has no sources yet\n")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC lumo_flags ${ARG_DEPS})
endfunction()

# The subsystems depend on each other one way only (src/CMakeLists.txt lists each library's
# dependencies); lumo_scenes is the top, with the composition root that registers every scene,
# so linking it brings in the rest in order.
function(lumo_link_game target)
  target_link_libraries(${target} PRIVATE lumo_scenes)
endfunction()
