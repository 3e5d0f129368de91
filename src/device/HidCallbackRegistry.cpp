// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/HidCallbackRegistry.h"

#include "device/MessageCodes.h"
#include "device/PanelMessage.h"

#include <array>
#include <mutex>
#include <utility>

namespace
{
struct Registry
{
    std::mutex lock; // guards pages
    std::array<juce::MessageListener*, cardModelCount> pages{};
};

// Never destroyed: a library thread may still call back while the program exits.
Registry& registry()
{
    static auto* r = new Registry;
    return *r;
}

template <size_t index> void callback (int8_t code)
{
    HidCallbackRegistry::deliver (static_cast<CardModel> (index), code);
}

// One plain function per card model, since a library hands its callback nothing but the code.
template <size_t... index>
constexpr std::array<HidCtrlCallback, sizeof...(index)> makeCallbacks (std::index_sequence<index...>)
{
    return {&callback<index>...};
}

constexpr auto callbacks = makeCallbacks (std::make_index_sequence<cardModelCount>());
} // namespace

void HidCallbackRegistry::registerPage (CardModel model, juce::MessageListener& page)
{
    auto& r = registry();
    std::lock_guard<std::mutex> guard (r.lock);
    r.pages[indexOf (model)] = &page;
}

void HidCallbackRegistry::withdraw (CardModel model, juce::MessageListener& page)
{
    auto& r = registry();
    std::lock_guard<std::mutex> guard (r.lock);
    auto& slot = r.pages[indexOf (model)];
    if (slot == &page)
        slot = nullptr;
}

bool HidCallbackRegistry::isRegistered (CardModel model, const juce::MessageListener& page)
{
    auto& r = registry();
    std::lock_guard<std::mutex> guard (r.lock);
    return r.pages[indexOf (model)] == &page;
}

HidCtrlCallback HidCallbackRegistry::callbackFor (CardModel model)
{
    return callbacks[indexOf (model)];
}

void HidCallbackRegistry::deliver (CardModel model, int8_t code)
{
    auto& r = registry();
    // The post happens under the lock, so the page cannot be withdrawn (and destroyed)
    // between the look-up and the post.
    std::lock_guard<std::mutex> guard (r.lock);
    if (auto* page = r.pages[indexOf (model)])
        PanelMessage::post (*page, code, Sentinel::hidCallback);
}
