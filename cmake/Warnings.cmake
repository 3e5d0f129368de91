# SPDX-License-Identifier: GPL-3.0-or-later
# Warnings for the project's own code; JUCE's sources are built without them.
add_library(sorell_warnings INTERFACE)
target_compile_options(sorell_warnings INTERFACE -Wall -Wextra $<$<BOOL:${SORELL_WERROR}>:-Werror>)
