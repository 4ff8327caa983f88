# `cmake --install`: the game, its native sound library, its assets, and a desktop entry with
# an icon, in the places a Linux desktop looks for them.
#   <prefix>/bin/lumo
#   <prefix>/lib/lumo/libLumoStudio.so         (found through the executable's run path)
#   <prefix>/share/lumo/assets/{sprites,anim,audio}
#   <prefix>/share/applications/lumo.desktop
#   <prefix>/share/icons/hicolor/scalable/apps/lumo.svg
include(GNUInstallDirs)

set_target_properties(lumo PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}/lumo")
install(TARGETS lumo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET LumoStudio)
  install(TARGETS LumoStudio LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/lumo)
endif()

set(lumo_installed_assets ${CMAKE_INSTALL_DATADIR}/lumo/assets)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/sprites ${CMAKE_SOURCE_DIR}/assets/anim
  DESTINATION ${lumo_installed_assets})
# Sounds are rendered from their scores by the build.
install(DIRECTORY ${lumo_build_assets}/audio DESTINATION ${lumo_installed_assets}
  FILES_MATCHING PATTERN "*.wav")

install(FILES ${CMAKE_CURRENT_LIST_DIR}/lumo.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lumo.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
