// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's driver goes down and up every 50 to 300 ms while the rate bar, the driver
// page, the routing page and a card page send requests.
#include "soak/FaultThread.h"
#include "soak/PanelUser.h"
#include "soak/SoakFixture.h"

namespace
{
class DriverFlapSoak : public SoakFixture
{
};

TEST_F (DriverFlapSoak, PagesSendWhileTheDriverGoesDownAndUp)
{
    // A card whose description asks for the driver controls: the rate bar and the driver
    // and routing pages are on show, and its own page sends to the card besides.
    client ("plug", "marrow");

    std::atomic<long> flaps{0};
    FaultThread flapper (
        [&] (const std::atomic<bool>& stop)
        {
            auto flapRandom = budget.generator (1);
            std::uniform_int_distribution<int> interval (50, 300);
            bool up = true;
            while (!stop)
            {
                pause (interval (flapRandom), stop);
                up = !up;
                juce::String ignored;
                if (daemon().command ({"driver", up ? "up" : "down"}, ignored))
                    ++flaps;
            }
        });

    PanelUser user (*main, random);
    while (!budget.over())
    {
        user.act();
        pump();
        sampleMemory();
    }
    flapper.stop();

    expectDriverRecovers();
    report (flaps, "driver flaps", juce::String (user.sends()) + " page moves");
}
} // namespace
