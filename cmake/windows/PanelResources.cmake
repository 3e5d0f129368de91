# SPDX-License-Identifier: GPL-3.0-or-later
# The resources of sorell-panel.exe: the program icon, the version and the manifest, compiled
# with MinGW's windres. The names here are the ones the setup program registers too.
enable_language(RC)
if(NOT EXISTS "${SORELL_WINDOWS_ICON}")
  message(FATAL_ERROR "SORELL_WINDOWS_ICON must name the program icon (the host build's sorell_windows_icon target)")
endif()
set(SORELL_PRODUCT_NAME "Sorell专业驱动控制面板")
set(SORELL_PUBLISHER "Sorell")
set(packaging ${PROJECT_SOURCE_DIR}/packaging/windows)
set(SORELL_WINDOWS_MANIFEST ${CMAKE_BINARY_DIR}/resources/sorell-panel.manifest)
configure_file(${packaging}/sorell-panel.manifest.in ${SORELL_WINDOWS_MANIFEST} @ONLY)
configure_file(${packaging}/sorell-panel.rc.in ${CMAKE_BINARY_DIR}/resources/sorell-panel.rc @ONLY)
target_sources(sorell-panel PRIVATE ${CMAKE_BINARY_DIR}/resources/sorell-panel.rc)
# windres does not look into the files the script names.
set_source_files_properties(${CMAKE_BINARY_DIR}/resources/sorell-panel.rc PROPERTIES
  OBJECT_DEPENDS "${SORELL_WINDOWS_ICON};${SORELL_WINDOWS_MANIFEST}")
# The same names and version for the setup program (packaging/windows/sorell-panel.nsi).
configure_file(${packaging}/product.nsh.in ${CMAKE_BINARY_DIR}/resources/product.nsh @ONLY)
