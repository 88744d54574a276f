# cmake --install <build> [--prefix <prefix>]: the programs, their Skins, the help page and a
# start-up marker holding "0" go together into the program folder <prefix>/lib/korvane (the
# programs find everything beside their own file); <prefix>/bin links to the player and the
# writer; the desktop entry and the icon go where the desktop looks for them. The installed
# player keeps its settings in that folder when the user may write there, else in
# $XDG_CONFIG_HOME/korvane.
set(KORVANE_INSTALL_PROGRAM_DIR lib/korvane CACHE STRING
  "Program folder of the install, relative to the prefix")

install(TARGETS korvane strandmill uninstaller korvane-pending-operations
  RUNTIME DESTINATION ${KORVANE_INSTALL_PROGRAM_DIR})
install(DIRECTORY ${KORVANE_BIN_DIR}/Skins DESTINATION ${KORVANE_INSTALL_PROGRAM_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/player/help/kvn.html DESTINATION ${KORVANE_INSTALL_PROGRAM_DIR})

# A fresh program folder starts as a normal start, not as a first start that shows nothing.
set(install_work ${CMAKE_BINARY_DIR}/install-files)
file(WRITE ${install_work}/startup.cfg "0")
install(FILES ${install_work}/startup.cfg DESTINATION ${KORVANE_INSTALL_PROGRAM_DIR}
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# Relative links, so the install can be moved or staged (DESTDIR) as a whole.
file(RELATIVE_PATH to_programs /prefix/bin /prefix/${KORVANE_INSTALL_PROGRAM_DIR})
file(MAKE_DIRECTORY ${install_work}/bin)
foreach(program IN ITEMS korvane strandmill)
  file(CREATE_LINK ${to_programs}/${program} ${install_work}/bin/${program} SYMBOLIC)
  install(FILES ${install_work}/bin/${program} DESTINATION bin)
endforeach()

install(DIRECTORY ${CMAKE_BINARY_DIR}/share/icons/hicolor DESTINATION share/icons)

# The desktop entry names the installed player, so it is made at install time, for the prefix
# the install is given.
install(CODE "
  set(KORVANE_ENTRY_TEMPLATE \"${CMAKE_SOURCE_DIR}/player/desktop/korvane.desktop.in\")
  set(KORVANE_INSTALL_PROGRAM_DIR \"${KORVANE_INSTALL_PROGRAM_DIR}\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake)
