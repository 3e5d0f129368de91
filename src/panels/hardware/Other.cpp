// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/Other.h"

// Builds the page disabled; a component placed inside it counts as disabled too.
Other::Other()
{
    setEnabled (false);
}
