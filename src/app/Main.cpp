// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TessaroApplication.h"

START_JUCE_APPLICATION (TessaroApplication)
