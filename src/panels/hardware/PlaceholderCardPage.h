// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/hardware/CardPage.h"

// A model page whose controls are not built yet: it binds its model's library and receives
// the library's events like every page, so the library is loaded and the events have a
// receiver, but it shows nothing and leaves the card alone.
class PlaceholderCardPage : public CardPage
{
protected:
    PlaceholderCardPage (CardModel model, HidCtrlLibrary library) : CardPage (model, library) {}
    void handleCardEvent (int) override {}
};
