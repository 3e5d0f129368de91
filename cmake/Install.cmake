# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` lays out the program folder whole under <prefix>/lib/sorell-panel: the
# panel finds everything it reads beside its own binary (skin, icon, device libraries,
# preview player, effect folders), and lib/<package> is where Debian keeps a program's
# private libraries and the programs that are not started by name. Launchers in bin/, the
# desktop entry, the icon theme's pictures and the AppStream metadata go to their usual
# places under share/.
include(GNUInstallDirs)

set(SORELL_INSTALL_PROGRAM_DIR lib/sorell-panel CACHE STRING "Program folder below the install prefix")
set(SORELL_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS sorell-panel sorell-cardsim RUNTIME DESTINATION ${SORELL_INSTALL_PROGRAM_DIR})
install(TARGETS ${SORELL_DEVICE_LIBRARIES} sorell_libmp3 LIBRARY DESTINATION ${SORELL_INSTALL_PROGRAM_DIR})
install(FILES ${SORELL_PROGRAM_DIR}/icon.png ${SORELL_PROGRAM_DIR}/current_version.txt
        DESTINATION ${SORELL_INSTALL_PROGRAM_DIR})
install(DIRECTORY ${SORELL_PROGRAM_DIR}/ui ${SORELL_PROGRAM_DIR}/repsound ${SORELL_PROGRAM_DIR}/repsoundverinp
        DESTINATION ${SORELL_INSTALL_PROGRAM_DIR})

# The launchers find the program folder relative to themselves.
file(RELATIVE_PATH SORELL_PROGRAM_FOLDER_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${SORELL_INSTALL_PROGRAM_DIR})
foreach(SORELL_LAUNCHED sorell-panel sorell-cardsim)
  configure_file(${SORELL_PACKAGING_DIR}/launcher.sh.in ${CMAKE_BINARY_DIR}/launchers/${SORELL_LAUNCHED} @ONLY)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/launchers/${SORELL_LAUNCHED} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

configure_file(${SORELL_PACKAGING_DIR}/${SORELL_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${SORELL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${SORELL_PACKAGING_DIR}/${SORELL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/${SORELL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${SORELL_ICON_THEME_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${SORELL_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/sorell-panel)

# Everything the installed tree holds, and nothing else: what the package check builds.
add_custom_target(sorell_install_files DEPENDS sorell-panel sorell_program_folder sorell_desktop_icons)
