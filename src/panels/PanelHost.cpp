// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/PanelHost.h"

#include <atomic>

namespace
{
// Set and cleared on the message thread; atomic because a thread may read it in passing.
std::atomic<PanelHost*> current{nullptr};
} // namespace

PanelHost* PanelHost::getInstance()
{
    return current.load();
}

void PanelHost::setInstance (PanelHost* host)
{
    current.store (host);
}
