# Every assets/audio/**/*.score renders to ${CMAKE_BINARY_DIR}/assets/audio/<same path>.wav,
# again whenever the score or the renderer changes.
file(GLOB_RECURSE lumo_audio_scores CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/audio/*.score")
set(lumo_audio_outputs "")
foreach(lumo_score_file IN LISTS lumo_audio_scores)
  file(RELATIVE_PATH lumo_score_rel "${CMAKE_CURRENT_SOURCE_DIR}/audio" "${lumo_score_file}")
  string(REGEX REPLACE "\\.score$" ".wav" lumo_wav_rel "${lumo_score_rel}")
  set(lumo_wav "${CMAKE_BINARY_DIR}/assets/audio/${lumo_wav_rel}")
  get_filename_component(lumo_wav_dir "${lumo_wav}" DIRECTORY)
  add_custom_command(
    OUTPUT "${lumo_wav}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${lumo_wav_dir}"
    COMMAND lumo_score_render "${lumo_score_file}" "${lumo_wav}"
    DEPENDS "${lumo_score_file}" lumo_score_render
    COMMENT "Rendering audio/${lumo_score_rel}"
    VERBATIM)
  list(APPEND lumo_audio_outputs "${lumo_wav}")
endforeach()

add_custom_target(lumo_assets ALL DEPENDS ${lumo_audio_outputs})
add_dependencies(lumo lumo_assets)
