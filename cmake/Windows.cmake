# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program, cross-built with MinGW-w64: the panel, the simulator's device
# libraries as DLLs (they reach the simulator through its loopback bridge), the preview
# player libmp3.dll and, on request, the framework-free unit tests.
set(SORELL_WINDOWS_PREFIX "" CACHE PATH "Where the cross-built libpng and libjpeg are installed")
set(SORELL_JUCE_GUI_COPY "" CACHE PATH "Folder holding the patched copy of juce_gui_basics")
set(SORELL_WINDOWS_ICON "" CACHE FILEPATH "The program icon (.ico) drawn by the host build's art generator")
option(SORELL_WINDOWS_TESTS "Build the unit tests for Windows" OFF)
set(SORELL_JUCE_MODULES /usr/share/juce/modules)

# The framework, compiled straight from Debian's module sources (its CMake package is a
# Linux host's); juce_gui_basics from the patched copy.
include(${CMAKE_CURRENT_LIST_DIR}/JuceSettings.cmake)
set(juce_modules juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
    juce_audio_basics juce_audio_processors)
set(juce_sources)
foreach(module ${juce_modules})
  set(folder ${SORELL_JUCE_MODULES}/${module})
  if(module STREQUAL "juce_gui_basics" AND SORELL_JUCE_GUI_COPY)
    set(folder ${SORELL_JUCE_GUI_COPY}/${module})
  endif()
  file(GLOB module_sources ${folder}/${module}*.cpp)
  list(APPEND juce_sources ${module_sources})
  target_compile_definitions(sorell_juce_settings INTERFACE JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()
target_compile_definitions(sorell_juce_settings INTERFACE JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)

add_library(sorell_juce STATIC ${juce_sources})
target_include_directories(sorell_juce PUBLIC ${SORELL_JUCE_GUI_COPY} ${SORELL_JUCE_MODULES}
                                              ${SORELL_WINDOWS_PREFIX}/include)
# -O1: the framework compiles in half the time, and the panel spends little time in it.
target_compile_options(sorell_juce PRIVATE -w -O1)
target_link_directories(sorell_juce PUBLIC ${SORELL_WINDOWS_PREFIX}/lib)
target_link_libraries(sorell_juce PUBLIC sorell_juce_settings
  png16 jpeg z ws2_32 wininet version winmm shlwapi ole32 oleaut32 uuid imm32 comdlg32 gdi32 user32 kernel32
  shell32 rpcrt4 advapi32 comctl32 dxgi d2d1 dwrite setupapi iphlpapi mpr winhttp crypt32)

# Import only system DLLs: the C and C++ runtimes and the threads library go into each binary.
set(SORELL_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)

# The panel's own code. A file of src/platform/windows/ replaces the Linux file of the same
# name; the Linux-only files below have no counterpart of that name.
set(SORELL_LINUX_ONLY_SOURCES
  platform/LinuxEndpointSources.cpp
  platform/DesktopSoundSettings.cpp
  platform/DescriptorWait.cpp
  platform/SocketDriverConnection.cpp
  platform/SocketDriverDevices.cpp
  presets/HttpConnection.cpp
  presets/HttpTlsSession.cpp
  presets/HttpHostLookup.cpp
  presets/HttpSigpipeBlock.cpp)
file(GLOB_RECURSE SORELL_CORE_SOURCES CONFIGURE_DEPENDS ${SORELL_SRC}/*.cpp)
file(GLOB SORELL_WINDOWS_SOURCES CONFIGURE_DEPENDS ${SORELL_SRC}/platform/windows/*.cpp)
list(FILTER SORELL_CORE_SOURCES EXCLUDE REGEX "/src/platform/windows/")
list(REMOVE_ITEM SORELL_CORE_SOURCES ${SORELL_SRC}/app/Main.cpp ${SORELL_SHARED_SOURCES})
foreach(source ${SORELL_WINDOWS_SOURCES})
  get_filename_component(name ${source} NAME)
  list(FILTER SORELL_CORE_SOURCES EXCLUDE REGEX "/src/[a-z/]+/${name}$")
endforeach()
foreach(source ${SORELL_LINUX_ONLY_SOURCES})
  list(REMOVE_ITEM SORELL_CORE_SOURCES ${SORELL_SRC}/${source})
endforeach()

add_library(sorell_core STATIC ${SORELL_CORE_SOURCES} ${SORELL_WINDOWS_SOURCES})
target_include_directories(sorell_core PUBLIC ${SORELL_SRC} ${PROJECT_SOURCE_DIR}/ext/libmp3/include)
target_link_libraries(sorell_core PUBLIC sorell_juce ${SORELL_SHARED_LIBRARIES} PRIVATE sorell_warnings)
sorell_precompile_framework(sorell_core)

add_executable(sorell-panel WIN32 ${SORELL_SRC}/app/Main.cpp)
target_link_libraries(sorell-panel PRIVATE sorell_core sorell_warnings)
target_link_options(sorell-panel PRIVATE ${SORELL_STATIC_RUNTIME})
set_target_properties(sorell-panel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SORELL_PROGRAM_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/windows/PanelResources.cmake)
file(WRITE ${CMAKE_BINARY_DIR}/current_version.txt.in "${PROJECT_VERSION}\n")
configure_file(${CMAKE_BINARY_DIR}/current_version.txt.in ${SORELL_PROGRAM_DIR}/current_version.txt COPYONLY)

# The simulator's device libraries, built for Windows: the same entry points, reaching the
# Linux simulator through its loopback bridge.
set(SORELL_SIM_DIR ${PROJECT_SOURCE_DIR}/sim)
add_library(sorell_bridge_socket STATIC ${SORELL_SIM_DIR}/windows/BridgeSocket.cpp ${SORELL_SIM_DIR}/windows/CardLinkSocket.cpp)
target_include_directories(sorell_bridge_socket PUBLIC ${SORELL_SIM_DIR} ${SORELL_SRC})
target_link_libraries(sorell_bridge_socket PUBLIC sorell_frames sorell_runtime_path ws2_32 PRIVATE sorell_warnings)
target_link_libraries(sorell_core PUBLIC sorell_bridge_socket)

set(SORELL_DEVICE_LIBRARIES)
function(sorell_device_library family)
  set(target hidctrllib_${family})
  add_library(${target} SHARED ${SORELL_SIM_DIR}/lib/LibraryLink.cpp ${SORELL_SIM_DIR}/CardFamily.cpp ${ARGN})
  target_include_directories(${target} PRIVATE ${SORELL_SIM_DIR} ${SORELL_SRC})
  target_compile_definitions(${target} PRIVATE SORELL_LIBRARY_FAMILY="${family}")
  target_link_libraries(${target} PRIVATE sorell_frames sorell_gbk sorell_runtime_path sorell_bridge_socket sorell_warnings)
  target_link_options(${target} PRIVATE ${SORELL_STATIC_RUNTIME})
  set_target_properties(${target} PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${SORELL_PROGRAM_DIR})
  list(APPEND SORELL_DEVICE_LIBRARIES ${target})
  set(SORELL_DEVICE_LIBRARIES ${SORELL_DEVICE_LIBRARIES} PARENT_SCOPE)
endfunction()
sorell_device_library(tamsel ${SORELL_SIM_DIR}/lib/StandardEntries.cpp)
sorell_device_library(verin ${SORELL_SIM_DIR}/lib/StandardEntries.cpp)
sorell_device_library(marrow ${SORELL_SIM_DIR}/lib/StandardEntries.cpp)
sorell_device_library(verinp ${SORELL_SIM_DIR}/lib/StandardEntries.cpp ${SORELL_SIM_DIR}/lib/VerinProEntries.cpp)
sorell_device_library(korvo ${SORELL_SIM_DIR}/lib/KorvoEntries.cpp)

# libmp3.dll: the same four entry points as libmp3.so, playing through the system's MCI.
set(SORELL_LIBMP3_DIR ${PROJECT_SOURCE_DIR}/ext/libmp3)
add_library(sorell_libmp3 SHARED ${SORELL_LIBMP3_DIR}/windows/MciPlayer.cpp ${SORELL_LIBMP3_DIR}/windows/Libmp3Entries.cpp)
target_include_directories(sorell_libmp3 PRIVATE ${SORELL_LIBMP3_DIR} ${SORELL_LIBMP3_DIR}/include)
target_link_libraries(sorell_libmp3 PRIVATE winmm sorell_warnings)
target_link_options(sorell_libmp3 PRIVATE ${SORELL_STATIC_RUNTIME})
set_target_properties(sorell_libmp3 PROPERTIES OUTPUT_NAME mp3 PREFIX lib RUNTIME_OUTPUT_DIRECTORY ${SORELL_PROGRAM_DIR})

add_custom_target(sorell_windows_libraries DEPENDS ${SORELL_DEVICE_LIBRARIES} sorell_libmp3)

# The yardstick of the start-up benchmark under Wine: an empty window of the panel's size,
# on the same framework library, linked the same way.
add_executable(sorell-empty-window WIN32 EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/bench/idle/EmptyWindow.cpp)
target_link_libraries(sorell-empty-window PRIVATE sorell_juce sorell_warnings)
target_link_options(sorell-empty-window PRIVATE ${SORELL_STATIC_RUNTIME})
set_target_properties(sorell-empty-window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

if(SORELL_WINDOWS_TESTS)
  include(${CMAKE_CURRENT_LIST_DIR}/windows/WindowsTests.cmake)
endif()
