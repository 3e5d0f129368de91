# SPDX-License-Identifier: GPL-3.0-or-later
# Framework-free code that the panel, the simulator, the device libraries and the fuzz targets
# all use, each compiled once into a small static library.
set(SORELL_SRC ${PROJECT_SOURCE_DIR}/src)

# A platform interface has one implementation per system: src/platform/X.cpp on Linux,
# src/platform/windows/X.cpp on Windows.
function(sorell_platform_source variable name)
  if(WIN32)
    set(${variable} ${SORELL_SRC}/platform/windows/${name} PARENT_SCOPE)
  else()
    set(${variable} ${SORELL_SRC}/platform/${name} PARENT_SCOPE)
  endif()
endfunction()
sorell_platform_source(SORELL_GBK_SOURCE GbkCodec.cpp)
sorell_platform_source(SORELL_RUNTIME_PATH_SOURCE RuntimeFolderPath.cpp)
sorell_platform_source(SORELL_REGULAR_FILE_SOURCE RegularFile.cpp)

function(sorell_shared_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${SORELL_SRC})
  target_link_libraries(${name} PRIVATE sorell_warnings)
endfunction()

# Driver socket frames.
sorell_shared_library(sorell_frames
  ${SORELL_SRC}/device/DriverFrame.cpp
  ${SORELL_SRC}/device/FrameReader.cpp)

# The libraries' code page against UTF-8.
sorell_shared_library(sorell_gbk ${SORELL_GBK_SOURCE})

# Where the simulator publishes and the panel looks.
sorell_shared_library(sorell_runtime_path ${SORELL_RUNTIME_PATH_SOURCE})

# Unix sockets of the runtime folder, with the peer checked.
if(NOT WIN32)
  sorell_shared_library(sorell_unix_socket ${PROJECT_SOURCE_DIR}/sim/UnixSocket.cpp)
  target_include_directories(sorell_unix_socket PUBLIC ${PROJECT_SOURCE_DIR}/sim)
  target_link_libraries(sorell_unix_socket PUBLIC sorell_frames)
endif()

# The HTTP reply: header and body, chunked framing, content coding.
sorell_shared_library(sorell_http_reply
  ${SORELL_SRC}/presets/HttpReply.cpp
  ${SORELL_SRC}/presets/HttpReplyCollector.cpp
  ${SORELL_SRC}/presets/ChunkedBody.cpp
  ${SORELL_SRC}/presets/ChunkedDecoder.cpp
  ${SORELL_SRC}/presets/HttpInflater.cpp
  ${SORELL_SRC}/presets/HttpContentCoding.cpp)
target_link_libraries(sorell_http_reply PUBLIC z)

# The preset files and the online list: effect record, XML text, categories.
sorell_shared_library(sorell_preset_reader
  ${SORELL_SRC}/presets/EffectParameters.cpp
  ${SORELL_SRC}/presets/EffectRecord.cpp
  ${SORELL_SRC}/presets/PresetXmlDocument.cpp
  ${SORELL_SRC}/presets/CategoryRead.cpp
  ${SORELL_SRC}/presets/CategoryReader.cpp
  ${SORELL_SRC}/presets/PresetFileText.cpp
  ${SORELL_SRC}/presets/PresetFileReader.cpp
  ${SORELL_SRC}/presets/OnlineListReader.cpp
  ${SORELL_REGULAR_FILE_SOURCE})

set(SORELL_SHARED_LIBRARIES sorell_frames sorell_gbk sorell_runtime_path sorell_http_reply sorell_preset_reader)
set(SORELL_SHARED_SOURCES)
foreach(library ${SORELL_SHARED_LIBRARIES})
  get_target_property(sources ${library} SOURCES)
  list(APPEND SORELL_SHARED_SOURCES ${sources})
endforeach()
