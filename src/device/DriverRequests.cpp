// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/DriverRequests.h"

#include "device/DriverFrame.h"
#include "device/DriverStatus.h"
#include "device/MessageCodes.h"
#include "platform/DebugLog.h"

namespace
{
constexpr uint32_t operationSet = 3;
constexpr uint32_t routingRead = 7;
constexpr uint32_t routingWrite = 8;
} // namespace

int DriverRequests::Link::param (const DriverChannel::ParamBlock& input, DriverChannel::ParamBlock& output)
{
    return requests.channel.paramRequest (input, output);
}

int DriverRequests::Link::set (uint32_t item, std::initializer_list<uint32_t> values)
{
    DriverChannel::ParamBlock reply{};
    const int result = param (DriverChannel::makeParam (operationSet, item, values), reply);
    if (result == DriverChannel::failedResult)
        noteRefused();
    else if (result == 0)
        requests.showRefusal (false);
    return result;
}

std::optional<RouteMatrix> DriverRequests::Link::readRoutes()
{
    DriverChannel::CommandBlock input{};
    DriverChannel::CommandBlock output{};
    DriverFrame::putWord (input.data(), routingRead);
    if (requests.channel.commandRequest (input, output) != 0)
        return std::nullopt;
    known = RouteMatrix::readFrom (output.data());
    return known;
}

int DriverRequests::Link::writeRoutes (const RouteMatrix& matrix)
{
    DriverChannel::CommandBlock input{};
    DriverChannel::CommandBlock output{};
    DriverFrame::putWord (input.data(), routingWrite);
    matrix.writeTo (input.data() + 4);
    const int result = requests.channel.commandRequest (input, output);
    if (result == 0)
    {
        known = matrix;
        requests.showRefusal (false);
        return result;
    }
    // Whatever the driver holds now, it is not known here any more.
    known.reset();
    if (result == DriverChannel::failedResult)
        noteRefused();
    return result;
}

void DriverRequests::Link::noteRefused()
{
    requests.showRefusal (true);
}

DriverRequests::RouteWrite DriverRequests::RouteWrite::reset (const RouteMatrix& matrix)
{
    RouteWrite write;
    write.touched.set();
    write.values = matrix;
    write.isReset = true;
    return write;
}

DriverRequests::RouteWrite DriverRequests::RouteWrite::edit (const RouteMatrix& shown, const RouteMatrix& wanted)
{
    RouteWrite write;
    write.values = wanted;
    for (size_t cell = 0; cell < wanted.cells.size(); ++cell)
        write.touched[cell] = wanted.cells[cell] != shown.cells[cell];
    return write;
}

RouteMatrix DriverRequests::RouteWrite::applyTo (const std::optional<RouteMatrix>& driver) const
{
    if (!driver)
        return values;
    auto matrix = *driver;
    for (size_t cell = 0; cell < matrix.cells.size(); ++cell)
        if (touched[cell])
            matrix.cells[cell] = values.cells[cell];
    return matrix;
}

void DriverRequests::RouteWrite::absorbOlder (const RouteWrite& older)
{
    for (size_t cell = 0; cell < values.cells.size(); ++cell)
    {
        if (touched[cell] || !older.touched[cell])
            continue;
        touched[cell] = true;
        values.cells[cell] = older.values.cells[cell];
    }
    isReset = isReset || older.isReset;
}

DriverRequests::DriverRequests (std::unique_ptr<DriverDevices> devices, juce::MessageListener* n)
    : juce::Thread ("driver-watcher"), channel (std::move (devices)), news (n)
{
}

DriverRequests::~DriverRequests()
{
    stop();
}

bool DriverRequests::openNow()
{
    open = channel.open();
    return open;
}

void DriverRequests::start()
{
    startThread();
}

void DriverRequests::stop()
{
    {
        const std::lock_guard<std::mutex> guard (queueLock);
        stopping = true;
        queue.clear();
    }
    wake.notify_all();
    // The request in flight ends within the driver's reply bound; nothing else is waited for.
    stopThread (-1);
    channel.close();
    open = false;
}

void DriverRequests::post (Request request)
{
    {
        const std::lock_guard<std::mutex> guard (queueLock);
        if (stopping)
            return;
        if (!request.key.empty())
            for (auto& queued : queue)
            {
                if (queued.key != request.key)
                    continue;
                // Latest wins, in the older one's place: what was queued after it still
                // comes after it.
                if (request.routes != nullptr && queued.routes != nullptr)
                    request.routes->absorbOlder (*queued.routes);
                queued = std::move (request);
                return;
            }
        queue.push_back (std::move (request));
    }
    wake.notify_one();
}

size_t DriverRequests::queued() const
{
    const std::lock_guard<std::mutex> guard (queueLock);
    return queue.size();
}

void DriverRequests::postRouteReset (const RouteMatrix& matrix)
{
    postRouteWrite (RouteWrite::reset (matrix), nullptr, {});
}

void DriverRequests::postRouteWrite (RouteWrite write, std::shared_ptr<const bool> receiver,
                                     std::function<void (int)> onReply)
{
    auto shared = std::make_shared<RouteWrite> (std::move (write));
    Request request;
    request.key = routeWriteKey;
    request.routes = shared;
    request.receiver = std::move (receiver);
    // The write that replaces this one while queued takes its cells in (absorbOlder), so
    // the work reads the write through the shared record at the moment it runs.
    request.work = [shared, onReply = std::move (onReply), this] (Link& l) -> Delivery
    {
        const int result = l.writeRoutes (shared->applyTo (l.knownRoutes()));
        // A reset that did not reach the driver is sent when the channel opens again.
        if (shared->isReset)
            pendingReset = result == 0 ? std::nullopt : std::optional<RouteMatrix> (shared->applyTo (std::nullopt));
        if (!onReply)
            return {};
        return [onReply, result] { onReply (result); };
    };
    post (std::move (request));
}

void DriverRequests::run()
{
    // A channel not yet open is tried at once: the panel starts without waiting for the driver.
    auto nextPoll = std::chrono::steady_clock::now();
    if (news == nullptr || channel.isOpen())
        nextPoll += pollInterval;
    for (;;)
    {
        std::optional<Request> request;
        {
            std::unique_lock<std::mutex> guard (queueLock);
            // One wait per round: an idle panel's thread wakes ten times a second, no more.
            wake.wait_until (guard, nextPoll, [this] { return stopping || !queue.empty(); });
            if (stopping)
                return;
            // The poll keeps its rhythm however many requests the pages post.
            if (std::chrono::steady_clock::now() < nextPoll && !queue.empty())
            {
                request = std::move (queue.front());
                queue.pop_front();
            }
        }
        if (request)
        {
            runRequest (*request);
            continue;
        }
        // Without anyone to hear the driver's news (a page tested alone) nothing is polled.
        if (news != nullptr)
            watch();
        firstTry = false;
        // The pause counts from the poll's end: a driver slower than the pause still leaves
        // the pages' requests their turn between polls.
        nextPoll = std::chrono::steady_clock::now() + pollInterval;
    }
}

void DriverRequests::runRequest (Request& request)
{
    auto delivery = request.work (link);
    if (!delivery || request.receiver == nullptr)
        return;
    {
        // A reply that comes in while the panel closes is dropped with the rest.
        const std::lock_guard<std::mutex> guard (queueLock);
        if (stopping)
            return;
    }
    juce::MessageManager::callAsync (
        [receiver = request.receiver, delivery = std::move (delivery)]
        {
            if (*receiver)
                delivery();
        });
}

void DriverRequests::watch()
{
    if (!channel.isOpen())
    {
        if (channel.open())
            opened();
        return;
    }

    DriverChannel::ParamBlock reply{};
    if (channel.paramRequest (DriverStatus::request(), reply) == 0)
    {
        const DriverStatus status (reply);
        if (status.errorWord() == 0)
        {
            // Only news is posted: an unchanged status would wake the message thread for nothing.
            const auto block = status.messageBlock();
            if (lastStatus != block)
            {
                lastStatus = block;
                postNews (MsgType::driverStatus, 0, &block);
            }
            DebugLog::write ("main info");
            return;
        }
    }
    // A failed request or a driver that reports an error: the driver is lost.
    lost();
}

void DriverRequests::opened()
{
    open = true;
    refusalShown = false;
    sendPendingReset (link);
    postNews (MsgType::driverOpened, firstTry ? openedAtFirstTry : 1);
    DebugLog::write ("main Open Device success");
}

void DriverRequests::lost()
{
    channel.close();
    open = false;
    lastStatus.reset();
    refusalShown = false;
    link.known.reset();
    postNews (MsgType::driverOpened, 0);
    DebugLog::write ("main close");
}

void DriverRequests::sendPendingReset (Link& l)
{
    if (!pendingReset)
        return;
    if (l.writeRoutes (*pendingReset) == 0)
        pendingReset.reset();
}

void DriverRequests::postNews (int32_t type, int32_t value, const PanelMessage::Block* block)
{
    if (news == nullptr)
        return;
    auto* message = new PanelMessage();
    message->setType (type);
    message->setValue (value);
    if (block != nullptr)
        message->setData (*block);
    news->postMessage (message);
}

void DriverRequests::showRefusal (bool refused)
{
    // One line while the refusals last, not one message per request.
    if (refused == refusalShown)
        return;
    refusalShown = refused;
    postNews (MsgType::driverRefused, refused ? 1 : 0);
}
