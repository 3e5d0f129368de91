// SPDX-License-Identifier: GPL-3.0-or-later
#include "soak/CountingDriverDevices.h"

#include "platform/SocketDriverDevices.h"

namespace
{
// Wraps each control connection the socket devices open, so that a request is counted on its way
// to the real connection. The counts are held through a shared_ptr, so a connection can go on
// counting after the devices object that opened it is gone.
class CountingConnection : public DriverConnection
{
public:
    CountingConnection (std::unique_ptr<DriverConnection> c, std::shared_ptr<CountingDriverDevices::Counts> n)
        : connection (std::move (c)), counts (std::move (n))
    {
    }

    bool transact (uint32_t code, const uint8_t* input, uint8_t* output, size_t size) override
    {
        // Counted before the call, so a request that fails or is still waiting shows in sent but
        // not in answered.
        ++counts->sent;
        const bool answered = connection->transact (code, input, output, size);
        if (answered)
            ++counts->answered;
        return answered;
    }

    bool timedOut() const override { return connection->timedOut(); }

private:
    const std::unique_ptr<DriverConnection> connection;
    const std::shared_ptr<CountingDriverDevices::Counts> counts;
};
} // namespace

CountingDriverDevices::CountingDriverDevices (std::shared_ptr<Counts> c)
    : devices (std::make_unique<SocketDriverDevices>()), counts (std::move (c))
{
}

std::unique_ptr<DriverConnection> CountingDriverDevices::openControl (const juce::String& path, int& errorCode)
{
    auto connection = devices->openControl (path, errorCode);
    // Wrapping a null would hand the caller a connection that looks open.
    if (connection == nullptr)
        return nullptr;
    return std::make_unique<CountingConnection> (std::move (connection), counts);
}
