// SPDX-License-Identifier: GPL-3.0-or-later
// A storm of card events while the pages are live: cards of every family plugged and
// unplugged, their blocks changed by the card, any event code sent, as fast as the
// simulator takes the commands, while a user works the pages.
#include "device/CardFamilies.h"
#include "soak/FaultThread.h"
#include "soak/PanelUser.h"
#include "soak/SoakFixture.h"

namespace
{
class CardStormSoak : public SoakFixture
{
};

// One random command of the storm.
juce::StringArray stormCommand (std::mt19937& random)
{
    const auto pick = [&random] (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); };
    const auto& family = CardFamilies::table[static_cast<size_t> (pick (0, CardFamilies::count - 1))];
    const auto name = SoakFixture::nameOf (family);
    const int kind = pick (0, 99);
    if (kind < 20)
        return {"plug", name};
    if (kind < 35)
        return {"unplug", name};
    if (kind < 70)
    {
        if (family.settingsSize > 0)
            return {"set", name, "word", juce::String (pick (0, 13)), juce::String (pick (0, 255))};
        const bool user = pick (0, 3) == 0;
        const auto size = static_cast<int> (user ? family.userSize : family.uiSize);
        return {"set", name, user ? "user" : "ui", juce::String (pick (0, size - 1)), juce::String (pick (0, 255))};
    }
    // Known codes and a few no page knows.
    return {"event", name, juce::String (pick (-3, 16))};
}

TEST_F (CardStormSoak, CardsComeGoAndChangeWhilePagesAreLive)
{
    std::atomic<long> commands{0};
    FaultThread storm (
        [&] (const std::atomic<bool>& stop)
        {
            auto stormRandom = budget.generator (1);
            std::uniform_int_distribution<int> interval (0, 8);
            while (!stop)
            {
                juce::String ignored;
                // Commands the simulator refuses (an unplug of a card not plugged, say)
                // send nothing and are not counted.
                if (daemon().command (stormCommand (stormRandom), ignored))
                    ++commands;
                pause (interval (stormRandom), stop);
            }
        });

    PanelUser user (*main, random);
    while (!budget.over())
    {
        user.act();
        pump();
        sampleMemory();
    }
    storm.stop();

    for (const auto& family : CardFamilies::table)
        tryClient ({"unplug", nameOf (family)});
    EXPECT_TRUE (waitFor ([this] { return panel->getShownPage() == nullptr; })) << "a page stays for a card that went";
    client ("plug", "tamsel");
    expectCardShown (CardModel::tamsel);
    report (commands, "card commands", juce::String (user.sends()) + " page moves");
}
} // namespace
