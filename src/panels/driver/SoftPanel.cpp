// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/driver/SoftPanel.h"

#include "device/MessageCodes.h"
#include "panels/PageGeometry.h"
#include "panels/driver/DuckingSoftPanel.h"
#include "panels/driver/VerinSoftPanel.h"

namespace
{
// The length is passed along because a string_view need not end in a null character.
juce::String keyText (std::string_view key)
{
    return juce::String (key.data(), key.size());
}
} // namespace

SoftPanel::SoftPanel (DriverRequests* requests)
    : client (requests), verinPage (std::make_unique<VerinSoftPanel> (requests)),
      marrowPage (std::make_unique<DuckingSoftPanel> (requests)),
      korvoPage (std::make_unique<DuckingSoftPanel> (requests)),
      otherPage (std::make_unique<DuckingSoftPanel> (requests))
{
    verinPage->setComponentID ("verinPage");
    marrowPage->setComponentID ("marrowPage");
    korvoPage->setComponentID ("korvoPage");
    otherPage->setComponentID ("otherPage");
    for (auto* page : pages())
    {
        page->setBounds (PageGeometry::pageLocal);
        addAndMakeVisible (*page);
    }
    // Adding the pages made all four visible on the same bounds. Only the fallback page is hidden
    // here; the first setMode() leaves at most one showing.
    otherPage->setVisible (false);
}

// Defined here because the header only forward-declares the page classes, and unique_ptr needs the
// complete types to delete them.
SoftPanel::~SoftPanel() = default;

std::array<juce::Component*, 4> SoftPanel::pages() const
{
    return {verinPage.get(), marrowPage.get(), korvoPage.get(), otherPage.get()};
}

void SoftPanel::setMode (const juce::String& key)
{
    // The off test comes first, so a key containing that word hides everything even if it also
    // names a family. The null pointer then equals none of the pages, and the loop below hides all
    // four.
    juce::Component* shown = key.contains (Sentinel::modeOff) ? nullptr : &pageForKey (key);
    for (auto* page : pages())
        page->setVisible (page == shown);
}

juce::Component& SoftPanel::pageForKey (const juce::String& key)
{
    // Families are tested sub-page by sub-page (Verin, Marrow, Korvo), so a key naming two
    // families goes to the same page whatever the order of the family table.
    for (const auto subPage : {DriverSubPage::verin, DriverSubPage::marrow, DriverSubPage::korvo})
        for (const auto& family : CardFamilies::table)
            if (family.driverSubPage == subPage && key.contains (keyText (family.driverModeKey)))
                return pageFor (subPage);
    // A key that names no family still gets a page, unlike the off key.
    return *otherPage;
}

juce::Component& SoftPanel::pageFor (DriverSubPage subPage)
{
    switch (subPage)
    {
        case DriverSubPage::verin:
            return *verinPage;
        case DriverSubPage::marrow:
            return *marrowPage;
        case DriverSubPage::korvo:
            return *korvoPage;
    }
    // Reached only by a value outside the cases above. A new sub-page needs its own case here and
    // a place in the list that pageForKey() searches.
    return *otherPage;
}

void SoftPanel::refresh()
{
    // isVisible() is the page's own flag, so a page is re-read even while this panel itself is
    // hidden. After setMode() at most one test succeeds, and in the off mode nothing is asked of
    // the driver.
    if (verinPage->isVisible())
        verinPage->refresh();
    else if (marrowPage->isVisible())
        marrowPage->refresh();
    else if (otherPage->isVisible())
        otherPage->refresh();
    else if (korvoPage->isVisible())
        korvoPage->refresh();
}

void SoftPanel::resetRoutes (int flag)
{
    // Only 1 selects the hardware default; every other flag value, not just 0, gives the software
    // one.
    client.postRouteReset (flag == 1 ? RouteMatrix::hardwareModeDefault() : RouteMatrix::softwareModeDefault());
}
