// SPDX-License-Identifier: GPL-3.0-or-later
// The driver hangs: its replies are delayed, in phases of random length, by nothing, by a
// little, by about the panel's request time-out and by far more, while the pages send.
#include "soak/PanelUser.h"
#include "soak/SoakFixture.h"
#include "support/MessageThreadStall.h"

namespace
{
class HungDriverSoak : public SoakFixture
{
};

TEST_F (HungDriverSoak, PagesSendWhileTheDriverHangsAndRecovers)
{
    client ("plug", "korvo");
    // Around the 250 ms a request may take, and well past it.
    const int delays[] = {0, 0, 10, 60, 200, 240, 260, 400, 1500};
    PanelUser user (*main, random);
    long phases = 0;
    juce::uint32 longestMove = 0;
    MessageThreadStall stall; // messages handled while the loop runs: replies, news, the poll
    while (!budget.over())
    {
        const int delay = delays[std::uniform_int_distribution<size_t> (0, std::size (delays) - 1) (random)];
        client ("driver", "delay", delay);
        ++phases;
        const auto until = juce::Time::getMillisecondCounter() +
                           static_cast<juce::uint32> (std::uniform_int_distribution<int> (200, 2000) (random));
        while (juce::Time::getMillisecondCounter() < until && !budget.over())
        {
            const auto started = juce::Time::getMillisecondCounter();
            user.act();
            // How long a hung driver held the message thread at worst: reported, not judged.
            longestMove = std::max (longestMove, juce::Time::getMillisecondCounter() - started);
            stall.open();
            pump();
            stall.close();
            sampleMemory();
        }
    }

    expectDriverRecovers();
    const auto busiest = std::max (static_cast<double> (longestMove), stall.longestMs());
    report (phases, "hang phases",
            juce::String (user.sends()) + " page moves; longest message-thread busy time " + juce::String (busiest, 1) +
                " ms (a page move " + juce::String (longestMove) + " ms, a message in the loop " +
                juce::String (stall.longestMs(), 1) + " ms)");
}
} // namespace
