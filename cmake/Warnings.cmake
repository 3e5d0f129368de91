# SPDX-License-Identifier: GPL-3.0-or-later
# Warnings for the project's own code; JUCE's sources are built without them. Only the C and
# C++ compilers take them: the Windows build also compiles a resource script.
add_library(sorell_warnings INTERFACE)
target_compile_options(sorell_warnings INTERFACE
  "$<$<COMPILE_LANGUAGE:C,CXX>:-Wall;-Wextra;$<$<BOOL:${SORELL_WERROR}>:-Werror>>")
