// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverRequests.h"

#include <functional>
#include <memory>
#include <string>

// A page's way to the driver: it posts requests to the request thread, and their replies
// reach the page on the message thread, never after the page (and with it this) has gone.
// Without requests (a page built alone) nothing is sent and no reply comes.
class DriverClient
{
public:
    explicit DriverClient (DriverRequests* requests);
    ~DriverClient();

    // `work` runs on the request thread; the delivery it gives runs on the message thread.
    // A non-empty key replaces a queued, unsent request of the same key (latest wins).
    void post (std::string key, DriverRequests::Work work);

    // A routing write of the cells the user changed; `onReply` gets the channel's result.
    void postRouteWrite (DriverRequests::RouteWrite write, std::function<void (int)> onReply);

    // The default routing of a card's mode, sent as soon as the driver can take it.
    void postRouteReset (const RouteMatrix& matrix);

    bool isDriverOpen() const { return requests != nullptr && requests->isOpen(); }

private:
    DriverRequests* const requests;
    // Read and cleared on the message thread only; the request thread merely holds it.
    const std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (DriverClient)
};
