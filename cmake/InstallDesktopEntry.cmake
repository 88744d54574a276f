# Run by cmake --install: writes the player's desktop entry for the installed program and
# installs it into <prefix>/share/applications. The Exec key quotes the program path by the
# desktop entry rules when it holds a reserved character (a blank, for one).
set(program "${CMAKE_INSTALL_PREFIX}/${KORVANE_INSTALL_PROGRAM_DIR}/korvane")
string(REPLACE "%" "%%" exec "${program}")
if(exec MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")  # the string value's own escape
set(KORVANE_EXEC "${exec} %f")
file(READ "${KORVANE_ENTRY_TEMPLATE}" entry)
string(CONFIGURE "${entry}" entry @ONLY)
# Written straight into place (installs into several prefixes may run at once).
set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/korvane.desktop")
message(STATUS "Installing: ${target}")
file(WRITE "${target}" "${entry}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")
