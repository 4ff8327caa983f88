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
target_compile_definitions(lumo_flags INTERFACE
  LUMO_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets"
  LUMO_BUILD_ASSETS="${CMAKE_BINARY_DIR}/assets")

# lumo_library(<name> <folder> [DEPS ...]): a static library of every .cpp below <folder>.
function(lumo_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT sources)
    # A subsystem not written yet still exists as a target, so links stay the same.
    set(sources "${CMAKE_BINARY_DIR}/empty_${name}.cpp")
    file(WRITE "${sources}" "// ${name} has no sources yet\n")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC lumo_flags ${ARG_DEPS})
endfunction()

# The game's subsystems reach each other both ways (scenes save progress, results use
# transitions), so everything that links them takes them as one rescanned group.
set(LUMO_GAME_LIBRARIES lumo_engine lumo_timing lumo_stage lumo_stages lumo_remix
    lumo_progress lumo_scenes lumo_publisher lumo_platform)
function(lumo_link_game target)
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${LUMO_GAME_LIBRARIES}>")
endfunction()
