# SPDX-License-Identifier: GPL-3.0-or-later
# The skin and the program icon are drawn by our own generator at build time.
add_executable(sorell-artgen ${PROJECT_SOURCE_DIR}/assets/ArtGenerator.cpp)
target_link_libraries(sorell-artgen PRIVATE sorell_core sorell_warnings)

# Runs one of our generators at build time, part of every build: a stamp file stands for
# what it writes, so it runs again only when the generator is rebuilt.
function(sorell_generate target comment generator)
  set(stamp ${CMAKE_BINARY_DIR}/${target}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${generator} ${ARGN}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${generator}
    COMMENT ${comment})
  add_custom_target(${target} ALL DEPENDS ${stamp})
endfunction()

sorell_generate(sorell_skin "Drawing the skin images" sorell-artgen ${SORELL_PROGRAM_DIR})
add_dependencies(sorell-panel sorell_skin)

# The program icon for the desktop's icon theme, at every size desktops ask for and as SVG.
set(SORELL_APP_ID org.sorell.panel)
set(SORELL_ICON_THEME_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
sorell_generate(sorell_desktop_icons "Drawing the desktop icons"
  sorell-artgen --icons ${SORELL_ICON_THEME_DIR} ${SORELL_APP_ID})

# The icon of the Windows program, which its cross build (scripts/build-windows.sh) puts
# into the executable.
set(SORELL_WINDOWS_ICON ${CMAKE_BINARY_DIR}/windows/sorell-panel.ico)
sorell_generate(sorell_windows_icon "Drawing the Windows program icon" sorell-artgen --ico ${SORELL_WINDOWS_ICON})
