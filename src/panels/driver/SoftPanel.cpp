// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/driver/SoftPanel.h"

#include "routing/RouteGraph.h"

SoftPanel::SoftPanel (DriverChannel* c) : channel (c)
{
    verinPage.setComponentID ("verinPage");
    marrowPage.setComponentID ("marrowPage");
    korvoPage.setComponentID ("korvoPage");
    otherPage.setComponentID ("otherPage");
    for (auto* page : {&verinPage, &marrowPage, &korvoPage, &otherPage})
    {
        page->setBounds (0, 0, 833, 341);
        addAndMakeVisible (*page);
    }
    otherPage.setVisible (false);
}

void SoftPanel::setMode (const juce::String& key)
{
    juce::Component* shown = &otherPage;
    if (key.contains ("OFF"))
        shown = nullptr;
    else if (key.contains ("Verin_MO") || key.contains ("VerinP_MO") || key.contains ("Tamsel_MO"))
        shown = &verinPage;
    else if (key.contains ("Marrow_MO"))
        shown = &marrowPage;
    else if (key.contains ("Korvo_MO"))
        shown = &korvoPage;

    for (auto* page : {&verinPage, &marrowPage, &korvoPage, &otherPage})
        page->setVisible (page == shown);
}

void SoftPanel::refresh()
{
    // The sub-pages read nothing from the driver until their controls exist.
    juce::ignoreUnused (channel);
}

void SoftPanel::resetRoutes (int flag)
{
    // A closed channel sends nothing.
    RouteGraph::sendRouteMatrix (*channel,
                                 flag == 1 ? RouteMatrix::hardwareModeDefault() : RouteMatrix::softwareModeDefault());
}
