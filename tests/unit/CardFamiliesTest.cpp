// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/CardFamilies.h"
#include "app/MainContentComponent.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

namespace
{
juce::String describe (std::string_view model)
{
    return utf8 ("声卡版本:硬件版本(1.0.0),软件版本(1.2.0),型号(") + utf8 (model) + ")";
}

// Every row of the family table drives the rules that read it: a family's product ids give
// its driver page key, its model tag in a description decides the driver view by its role,
// and each of its facts is where the pages and the simulator expect it.
TEST (CardFamilies, EveryRowDrivesTheRulesThatReadIt)
{
    for (const auto& family : CardFamilies::table)
    {
        SCOPED_TRACE (std::string (family.name));
        for (const int id : family.productIds)
            if (id != 0)
            {
                EXPECT_EQ (CardFamilies::withProductId (id), &family);
                EXPECT_EQ (MainContentComponent::modeKeyForProductId (id), utf8 (family.driverModeKey));
            }
        EXPECT_EQ (CardFamilies::named (family.name), &family);
        EXPECT_EQ (&CardFamilies::of (family.model), &family);
        EXPECT_EQ (family.libraryFile, "hidctrllib_" + std::string (family.name) + ".so");
        EXPECT_EQ (family.modeKey, std::string (family.modelText) + "_MO");
        EXPECT_EQ (MainContentComponent::descriptionShowsDriver (describe (family.modelText)),
                   family.driverViewRole == DriverViewRole::shows);
        EXPECT_EQ (family.triggerByte >= 0, family.uiSize > 0) << "an upgrade is triggered through the UI block";
        EXPECT_LT (family.triggerByte, static_cast<int> (family.uiSize));
    }
}

TEST (CardFamilies, ProductIdsAndTagsOutsideTheTable)
{
    for (const int id : {0, 4764, 4781, 4788, 7294, 0xFFFF})
    {
        EXPECT_EQ (CardFamilies::withProductId (id), nullptr) << id;
        EXPECT_EQ (MainContentComponent::modeKeyForProductId (id), "OTHER") << id;
    }
    // A tag of a family that hides the driver wins over one that shows it.
    EXPECT_FALSE (MainContentComponent::descriptionShowsDriver (describe ("Marrow") + "(VerinM)"));
    EXPECT_FALSE (MainContentComponent::descriptionShowsDriver (describe ("Lunet")));
    EXPECT_TRUE (MainContentComponent::descriptionShowsDriver (utf8 ("型号(Korvo),序列号(0042)")));
    EXPECT_EQ (CardFamilies::named ("verinpro"), nullptr);
}
} // namespace
