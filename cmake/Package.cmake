# SPDX-License-Identifier: GPL-3.0-or-later
# `cpack` turns the installed tree into the Debian package sorell-panel (in /usr).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sorell-panel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Sorell panel developers <developers@sorell-panel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control panel of the Sorell USB sound cards")
# Debian's control file wants the long description in lines of at most 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Watches a Sorell sound card and its audio driver, shapes the card's voice"
  "processing page by page for each card model, keeps effect presets, upgrades"
  "the card's firmware, replaces the remote control's sound effects, sets the"
  "driver's rate, buffer, latency and ducking and wires its routing matrix as a"
  "graph. A card-and-driver simulator (sorell-cardsim) comes with it, so the"
  "panel also runs without a card. The user interface is in Chinese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the binaries link come from dpkg-shlibdeps. The framework opens the X
# libraries itself at run time, so they are named here with the panel's typeface; the
# preview plays through out123's output modules, which come with mpg123.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2, libxrender1, fonts-arphic-gbsn00lp")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS mpg123)
include(CPack)
