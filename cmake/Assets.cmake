# SPDX-License-Identifier: GPL-3.0-or-later
# The skin and the program icon are drawn by our own generator at build time.
add_executable(sorell-artgen ${PROJECT_SOURCE_DIR}/assets/ArtGenerator.cpp)
target_link_libraries(sorell-artgen PRIVATE sorell_core sorell_warnings)

set(SORELL_SKIN_STAMP ${CMAKE_BINARY_DIR}/skin.stamp)
add_custom_command(
  OUTPUT ${SORELL_SKIN_STAMP}
  COMMAND sorell-artgen ${SORELL_PROGRAM_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${SORELL_SKIN_STAMP}
  DEPENDS sorell-artgen
  COMMENT "Drawing the skin images")
add_custom_target(sorell_skin ALL DEPENDS ${SORELL_SKIN_STAMP})
add_dependencies(sorell-panel sorell_skin)

# The program icon for the desktop's icon theme, at every size desktops ask for and as SVG.
set(SORELL_APP_ID org.sorell.panel)
set(SORELL_ICON_THEME_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
set(SORELL_ICONS_STAMP ${CMAKE_BINARY_DIR}/icons.stamp)
add_custom_command(
  OUTPUT ${SORELL_ICONS_STAMP}
  COMMAND sorell-artgen --icons ${SORELL_ICON_THEME_DIR} ${SORELL_APP_ID}
  COMMAND ${CMAKE_COMMAND} -E touch ${SORELL_ICONS_STAMP}
  DEPENDS sorell-artgen
  COMMENT "Drawing the desktop icons")
add_custom_target(sorell_desktop_icons ALL DEPENDS ${SORELL_ICONS_STAMP})
