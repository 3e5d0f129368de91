// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator daemon, driver and card at once, is killed (SIGKILL) at random moments,
// mostly in the middle of a request, and started again in the same runtime folder.
#include "device/CardFamilies.h"
#include "integration/DriverProcess.h"
#include "soak/FaultThread.h"
#include "soak/PanelUser.h"
#include "soak/SoakFixture.h"

#include <csignal>

namespace
{
class KilledSimulatorSoak : public SoakFixture
{
protected:
    // Every reply of the driver takes a moment, so a kill mostly lands while the worker or
    // a page waits for one; cards of a random few families are plugged, so their libraries
    // are busy too.
    void prepare()
    {
        client ("driver", "delay", std::uniform_int_distribution<int> (2, 30) (random));
        for (const auto& family : CardFamilies::table)
            if (std::uniform_int_distribution<int> (0, 2) (random) == 0)
                client ("plug", nameOf (family));
    }
};

TEST_F (KilledSimulatorSoak, KilledMidRequestAndRestarted)
{
    prepare();
    std::atomic<bool> killed{false};
    std::atomic<long> kills{0};
    FaultThread killer (
        [&] (const std::atomic<bool>& stop)
        {
            auto killRandom = budget.generator (1);
            std::uniform_int_distribution<int> interval (100, 800);
            while (!stop)
            {
                pause (interval (killRandom), stop);
                if (stop || killed)
                    continue;
                const pid_t pid = driverProcessId (runtimeFolder());
                if (pid <= 0)
                    continue;
                ::kill (pid, SIGKILL);
                ++kills;
                killed = true;
            }
        });

    PanelUser user (*main, random);
    while (!budget.over() && !HasFatalFailure())
    {
        user.act();
        pump();
        sampleMemory();
        if (!killed)
            continue;
        // Sometimes the new simulator comes before the panel has seen the old one go.
        if (std::uniform_int_distribution<int> (0, 1) (random) == 0)
        {
            EXPECT_TRUE (waitFor ([this] { return !main->isDriverOpen() && panel->getShownPage() == nullptr; }))
                << "the panel did not see the simulator die";
        }
        daemon().stop();
        ASSERT_TRUE (daemon().start()) << "the simulator did not start again";
        state();
        prepare();
        killed = false;
    }
    killer.stop();
    if (killed)
    {
        daemon().stop();
        ASSERT_TRUE (daemon().start());
        state();
    }

    expectDriverRecovers();
    for (const auto& family : CardFamilies::table)
        tryClient ({"unplug", nameOf (family)});
    EXPECT_TRUE (waitFor ([this] { return panel->getShownPage() == nullptr; })) << "a page stays for a card that went";
    client ("plug", "tamsel");
    expectCardShown (CardModel::tamsel);
    report (kills, "kills", juce::String (user.sends()) + " page moves");
}
} // namespace
