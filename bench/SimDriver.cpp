// SPDX-License-Identifier: GPL-3.0-or-later
// Round trip of a driver status request over the simulator's control socket.
#include "support/SimulatorFixture.h"

#include "UnixSocket.h"
#include "device/DriverFrame.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace
{
// One connection carries the same request again and again; each pass times the write plus the wait
// for a reply frame. The daemon comes first because the socket path lies in its folder. The
// readings are kept beside the library's own timing so that a median can be reported.
void statusRoundTrip (benchmark::State& state)
{
    SimulatorFixture::Daemon daemon;
    const auto socketPath = daemon.folder().getChildFile ("devices/0001/xmosctl").getFullPathName().toStdString();
    const int fd = UnixSocket::connectTo (socketPath);
    if (fd < 0)
    {
        state.SkipWithError ("no driver socket");
        return;
    }
    std::vector<uint8_t> request (DriverFrame::paramSize, 0);
    DriverFrame::putWord (&request[0], 4);
    DriverFrame::putWord (&request[4], 4);
    // Encoded once ahead of the loop, so building the frame costs the passes nothing.
    const auto frame = DriverFrame::encode (DriverFrame::paramCode, request.data(), request.size());
    FrameReader reader (DriverFrame::maxPayload);
    FrameReader::Frame reply;
    std::vector<double> micros;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        if (!UnixSocket::writeAll (fd, frame.data(), frame.size()) || !UnixSocket::readFrame (fd, reader, reply))
        {
            state.SkipWithError ("request failed");
            break;
        }
        micros.push_back (std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count());
    }
    ::close (fd);
    if (micros.empty())
        return;
    // Only the middle element needs its sorted place: of 5000 readings that is index 2500, the
    // upper of the middle two.
    std::nth_element (micros.begin(), micros.begin() + static_cast<long> (micros.size() / 2), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
}
BENCHMARK (statusRoundTrip)->Iterations (5000)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
