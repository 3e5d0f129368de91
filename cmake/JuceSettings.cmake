# SPDX-License-Identifier: GPL-3.0-or-later
# Every JUCE_* setting lives here, so the program and its tests share one configuration.
add_library(sorell_juce_settings INTERFACE)
target_compile_definitions(sorell_juce_settings INTERFACE
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=0
  JUCE_PLUGINHOST_VST=0
  JUCE_PLUGINHOST_VST3=0
  JUCE_PLUGINHOST_AU=0
  JUCE_PLUGINHOST_LADSPA=0
  JUCE_PLUGINHOST_LV2=0
  JUCE_PLUGINHOST_ARA=0
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_DISPLAY_SPLASH_SCREEN=0
  # Without shared-memory images: with them, every paint waits for the server's word that it
  # is done, reading the X connection outside the framework's event handler; input it reads
  # there waits for the panel's wake-up (WindowEventWake) instead of being handled at once.
  JUCE_USE_XSHM=0
  JUCE_STANDALONE_APPLICATION=1
  JUCE_APPLICATION_NAME_STRING="sorell-panel"
  JUCE_APPLICATION_VERSION_STRING="${PROJECT_VERSION}")
