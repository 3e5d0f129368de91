# SPDX-License-Identifier: GPL-3.0-or-later
# The card-and-driver simulator: the daemon-and-client program and the five device control
# libraries, all built into the program folder beside the panel.
set(SORELL_SIM_DIR ${PROJECT_SOURCE_DIR}/sim)

add_library(sorell_sim STATIC
  ${SORELL_SIM_DIR}/CardFamily.cpp
  ${SORELL_SIM_DIR}/CardSimClient.cpp
  ${SORELL_SIM_DIR}/CardSimDaemon.cpp
  ${SORELL_SIM_DIR}/CardState.cpp
  ${SORELL_SIM_DIR}/DriverState.cpp
  ${SORELL_SIM_DIR}/SimCommands.cpp
  ${SORELL_SIM_DIR}/SimState.cpp
  ${SORELL_SIM_DIR}/StateJson.cpp
  ${SORELL_SIM_DIR}/TcpBridge.cpp)
target_include_directories(sorell_sim PUBLIC ${SORELL_SIM_DIR} ${PROJECT_SOURCE_DIR}/src)
# Only the shared framework-free pieces and the framework; never the panel's own code.
target_link_libraries(sorell_sim
  PUBLIC sorell_juce sorell_frames sorell_gbk sorell_runtime_path sorell_unix_socket OpenSSL::Crypto
  PRIVATE sorell_warnings)

add_executable(sorell-cardsim ${SORELL_SIM_DIR}/Main.cpp)
target_link_libraries(sorell-cardsim PRIVATE sorell_sim sorell_warnings)
set_target_properties(sorell-cardsim PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SORELL_PROGRAM_DIR})

# The libraries are plain C++ without the framework: small, and loadable into any process.
set(SORELL_SIM_LIBRARY_SOURCES
  ${SORELL_SIM_DIR}/lib/LibraryLink.cpp
  ${SORELL_SIM_DIR}/lib/CardLinkSocket.cpp
  ${SORELL_SIM_DIR}/CardFamily.cpp)
find_package(Threads REQUIRED)

function(sorell_device_library family)
  set(target hidctrllib_${family})
  add_library(${target} SHARED ${SORELL_SIM_LIBRARY_SOURCES} ${ARGN})
  target_include_directories(${target} PRIVATE ${SORELL_SIM_DIR} ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${target} PRIVATE SORELL_LIBRARY_FAMILY="${family}")
  target_compile_options(${target} PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
  target_link_libraries(${target}
    PRIVATE sorell_frames sorell_gbk sorell_runtime_path sorell_unix_socket Threads::Threads sorell_warnings)
  set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${SORELL_PROGRAM_DIR})
  list(APPEND SORELL_DEVICE_LIBRARIES ${target})
  set(SORELL_DEVICE_LIBRARIES ${SORELL_DEVICE_LIBRARIES} PARENT_SCOPE)
endfunction()

sorell_device_library(tamsel ${SORELL_SIM_DIR}/lib/StandardEntries.cpp)
sorell_device_library(verin ${SORELL_SIM_DIR}/lib/StandardEntries.cpp)
sorell_device_library(marrow ${SORELL_SIM_DIR}/lib/StandardEntries.cpp)
sorell_device_library(verinp ${SORELL_SIM_DIR}/lib/StandardEntries.cpp ${SORELL_SIM_DIR}/lib/VerinProEntries.cpp)
sorell_device_library(korvo ${SORELL_SIM_DIR}/lib/KorvoEntries.cpp)

# Everything a test needs in the program folder besides the panel itself.
add_custom_target(sorell_program_folder DEPENDS sorell-cardsim ${SORELL_DEVICE_LIBRARIES})
