// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/CardFamilies.h"
#include "device/HidCtrlLibrary.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// What every card page shares: its family, its bound device library, the registration that
// routes the library's events to it, and the dispatch of those events. Pages are made with
// create(), which binds the library once the page is fully built and withdraws the page
// from the library's callback before any of the page's own members is destroyed; or with
// createUnbound() for an owner that routes the library's events to the page itself.
class CardPage : public juce::Component, public juce::MessageListener
{
public:
    ~CardPage() override;

    template <typename Page, typename... Args> static std::unique_ptr<Page> create (Args&&... args)
    {
        return std::make_unique<Bound<Page>> (true, std::forward<Args> (args)...);
    }

    // A page whose owner initialises the library and hands the page its events.
    template <typename Page> static std::unique_ptr<Page> createUnbound (HidCtrlLibrary library)
    {
        return std::make_unique<Bound<Page>> (false, library);
    }

    // The library of a page made by createUnbound before its owner had it loaded.
    void setLibrary (HidCtrlLibrary loaded) { library = loaded; }

    // Takes the library's "hid_callback" messages; everything else is ignored.
    void handleMessage (const juce::Message& message) final;

    const CardFamilyInfo& getFamily() const { return family; }
    const HidCtrlLibrary& getLibrary() const { return library; }
    bool isBound() const { return bound; }

protected:
    CardPage (CardModel model, HidCtrlLibrary library);

    // One event of the library; by default one virtual per event code below.
    virtual void handleCardEvent (int code);

    virtual void cardGone() {}
    virtual void cardPresent() {}
    virtual void uiReady() {}
    virtual void uiChanged() {}
    virtual void progressReported() {}
    virtual void updateFound() {}
    virtual void exchangeTimedOut();
    virtual void userReady() {}
    virtual void recordReady() {}

    // Tells the main window about the card: present 1 with its description, or 0.
    void reportCard (int present, const juce::String& description) const;
    // Tells the hardware page: the family's key when present, "OFF" when gone.
    void reportToContainer (const juce::String& report) const;

private:
    template <typename Page> class Bound;

    void bind();
    void unbind();

    const CardFamilyInfo& family;
    HidCtrlLibrary library; // the page's parts hold references to it
    bool bound = false;

    JUCE_DECLARE_NON_COPYABLE (CardPage)
};

// The page as made by create(): binding happens after the page's constructor, withdrawal
// before its destructor.
template <typename Page> class CardPage::Bound final : public Page
{
public:
    template <typename... Args> explicit Bound (bool binds, Args&&... args) : Page (std::forward<Args> (args)...)
    {
        if (binds)
            CardPage::bind();
    }

    ~Bound() override { CardPage::unbind(); }
};
