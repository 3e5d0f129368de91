// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PanelApplication.h"

START_JUCE_APPLICATION (PanelApplication)
