# Every assets/remixes/<name>/ with a remix.json and a song.score packs to
# ${CMAKE_BINARY_DIR}/assets/remixes/<name>.riq: the score is rendered, encoded as Ogg Vorbis
# and zipped with the document. The packed remixes are installed with the game.
include(GNUInstallDirs)
file(GLOB lumo_remix_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS
  "${CMAKE_CURRENT_SOURCE_DIR}/remixes/*")
set(lumo_remix_outputs "")
foreach(lumo_remix_dir IN LISTS lumo_remix_dirs)
  if(NOT EXISTS "${lumo_remix_dir}/remix.json" OR NOT EXISTS "${lumo_remix_dir}/song.score")
    continue()
  endif()
  get_filename_component(lumo_remix_name "${lumo_remix_dir}" NAME)
  set(lumo_remix_work "${CMAKE_BINARY_DIR}/assets/remixes/${lumo_remix_name}")
  set(lumo_remix_riq "${CMAKE_BINARY_DIR}/assets/remixes/${lumo_remix_name}.riq")
  add_custom_command(
    OUTPUT "${lumo_remix_riq}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${lumo_remix_work}"
    COMMAND lumo_score_render "${lumo_remix_dir}/song.score" "${lumo_remix_work}/song.wav"
    COMMAND lumo_riq_pack "${lumo_remix_dir}/remix.json" "${lumo_remix_work}/song.wav"
            "${lumo_remix_riq}"
    DEPENDS "${lumo_remix_dir}/remix.json" "${lumo_remix_dir}/song.score" lumo_score_render
            lumo_riq_pack
    COMMENT "Packing remixes/${lumo_remix_name}.riq"
    VERBATIM)
  list(APPEND lumo_remix_outputs "${lumo_remix_riq}")
endforeach()
add_custom_target(lumo_remixes ALL DEPENDS ${lumo_remix_outputs})
if(TARGET lumo_assets)
  add_dependencies(lumo_assets lumo_remixes)
endif()
install(FILES ${lumo_remix_outputs} DESTINATION ${CMAKE_INSTALL_DATADIR}/lumo/assets/remixes)
