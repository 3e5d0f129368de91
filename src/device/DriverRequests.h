// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverChannel.h"
#include "device/PanelMessage.h"
#include "routing/RouteMatrix.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <bitset>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The driver channel's one owner: a thread ("driver-watcher") that opens the channel,
// polls the driver's status ten times a second and runs every page's request in the order
// it was posted. The message thread never waits for the driver: a page posts a request and
// the reply comes back to it as a message, and only while the page still exists.
class DriverRequests : private juce::Thread
{
public:
    // What a request may do on the request thread. Routing reads and writes go through it,
    // so the thread always knows the driver's matrix as it last read or wrote it.
    class Link
    {
    public:
        explicit Link (DriverRequests& owner) : requests (owner) {}

        // The channel's results: 0, or closedResult, or failedResult.
        int param (const DriverChannel::ParamBlock& input, DriverChannel::ParamBlock& output);
        // A set (operation 3) of one item; a refusal is shown on the message line.
        int set (uint32_t item, std::initializer_list<uint32_t> values = {});
        std::optional<RouteMatrix> readRoutes();
        int writeRoutes (const RouteMatrix& matrix);
        // The matrix as this thread last read or wrote it; nothing when not known.
        const std::optional<RouteMatrix>& knownRoutes() const { return known; }
        // A request the user asked for failed: the message line says so once.
        void noteRefused();

    private:
        friend class DriverRequests;
        DriverRequests& requests;
        std::optional<RouteMatrix> known;
    };

    using Delivery = std::function<void()>;       // runs on the message thread
    using Work = std::function<Delivery (Link&)>; // runs on the request thread; may give none

    // A routing write: the cells the user changed with their wanted values. The rest of the
    // matrix is taken as the driver holds it, so a write never undoes a change it did not
    // see. A reset sets every cell.
    struct RouteWrite
    {
        std::bitset<RouteMatrix::cellCount> touched;
        RouteMatrix values;
        bool isReset = false;

        static RouteWrite reset (const RouteMatrix& matrix);
        // The cells where `wanted` differs from `shown`, as the user changed them.
        static RouteWrite edit (const RouteMatrix& shown, const RouteMatrix& wanted);
        // The matrix to write over the driver's (the wanted values alone when not known).
        RouteMatrix applyTo (const std::optional<RouteMatrix>& driver) const;
        // Takes in an older queued write that this one replaces: its cells stay changed.
        void absorbOlder (const RouteWrite& older);
    };

    struct Request
    {
        std::string key; // replaces a queued, unsent request with the same key; empty: never
        Work work;
        std::shared_ptr<RouteWrite> routes;   // routing writes: merged when one replaces another
        std::shared_ptr<const bool> receiver; // the reply is delivered only while it is true
    };

    static constexpr std::chrono::milliseconds pollInterval{100};
    // The key of a routing write: at most one is queued, the newest matrix.
    static inline const std::string routeWriteKey = "routing-write";

    // `news` hears the driver's opening and loss and every change of its status (message
    // types driverOpened, driverStatus, driverRefused); null (for pages tested alone): the
    // thread then neither polls nor reopens, it only runs the requests.
    DriverRequests (std::unique_ptr<DriverDevices> devices, juce::MessageListener* news);
    ~DriverRequests() override;

    // The value of driverOpened news for the channel opened by the thread's first try, which
    // it makes as soon as it runs.
    static constexpr int32_t openedAtFirstTry = 2;

    // Tries to open the channel now, before the thread runs; true when it opened.
    bool openNow();
    // Runs the thread; with news to tell and no channel open, its first act is to open it.
    void start();
    // Ends the thread: the request in flight ends within the driver's reply bound, what was
    // not sent is dropped, and the channel is closed. Replies not yet delivered never are.
    void stop();

    bool isOpen() const { return open.load(); }
    // Requests waiting to be sent (the one in flight not counted).
    size_t queued() const;

    // From the message thread.
    void post (Request request);
    // The routing write of a card's mode; asked while the driver is away it is sent as soon
    // as the channel opens.
    void postRouteReset (const RouteMatrix& matrix);
    // A routing write of the pages; `onReply` hears the channel's result on the message
    // thread while `receiver` is true.
    void postRouteWrite (RouteWrite write, std::shared_ptr<const bool> receiver, std::function<void (int)> onReply);

private:
    void run() override;
    void runRequest (Request& request);
    void watch();
    void opened();
    void lost();
    void sendPendingReset (Link& link);
    void postNews (int32_t type, int32_t value, const PanelMessage::Block* block = nullptr);
    void showRefusal (bool refused);

    DriverChannel channel;
    juce::MessageListener* const news;
    std::atomic<bool> open{false};

    // Guards the queue and the stop flag; `wake` tells the thread something changed.
    mutable std::mutex queueLock;
    std::condition_variable wake;
    std::deque<Request> queue;
    bool stopping = false;

    // The request thread's own state.
    Link link{*this};
    std::optional<RouteMatrix> pendingReset;
    std::optional<PanelMessage::Block> lastStatus;
    bool refusalShown = false;
    bool firstTry = true;

    JUCE_DECLARE_NON_COPYABLE (DriverRequests)
};
