// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/VerinProBlocks.h"

#include "platform/AnsiText.h"

#include <algorithm>

namespace
{
// Bytes [offset, offset + N) of a block.
template <size_t N, size_t M> std::array<uint8_t, N> slice (const std::array<uint8_t, M>& block, size_t offset)
{
    std::array<uint8_t, N> part{};
    // The caller keeps offset + N within M; copy_n does not check it.
    std::copy_n (block.begin() + static_cast<std::ptrdiff_t> (offset), N, part.begin());
    return part;
}

bool isGbkLeadByte (uint8_t c)
{
    // In GBK a byte from 0x81 to 0xFE opens a two-byte character; keyName() relies on this to
    // avoid cutting one in half.
    return c >= 0x81 && c <= 0xFE;
}
} // namespace

// The parts and triggers capture this, so the object must stay at its address while they can run,
// and the library, held by reference, must outlive it. The button order has no user part: a user
// block change goes out only with a combo pass.
VerinProBlocks::VerinProBlocks (const HidCtrlLibrary& lib, int pauseMs)
    : library (lib),
      pass (pauseMs), buttonOrder{uiPart(), echoPart(), micPart(), reverbPart()}, comboOrder{userPart(), echoPart(),
                                                                                             micPart(), reverbPart(),
                                                                                             uiPart()},
      uiButtonWrites (uiBlock, [this] { buttonPass(); }), uiComboWrites (uiBlock, [this] { comboPass(); }),
      userComboWrites (userBlock, [this] { comboPass(); })
{
}

SendPass::Part VerinProBlocks::uiPart()
{
    return [this]() -> SendPass::Send
    {
        // An empty Send tells the pass that this block has nothing to write.
        if (!uiBlock.commit())
            return {};
        // The bytes are copied into the Send, so a later edit of the block cannot alter a send
        // that is still waiting.
        return [this, bytes = uiBlock.sent()] { library.sendUIPara (bytes); };
    };
}

SendPass::Part VerinProBlocks::userPart()
{
    return [this]() -> SendPass::Send
    {
        if (!userBlock.commit())
            return {};
        return [this, bytes = userBlock.sent()] { library.sendUserPara (bytes); };
    };
}

SendPass::Part VerinProBlocks::micPart()
{
    return [this]() -> SendPass::Send
    {
        // The microphone, reverb and echo parts share one record, but each commits only its own
        // range. A changed microphone byte therefore leaves the other two parts with nothing to
        // send.
        if (!record.commit (HidCtrl::micBlockOffset, HidCtrl::micBlockSize))
            return {};
        const auto bytes = slice<HidCtrl::micBlockSize> (record.sent(), HidCtrl::micBlockOffset);
        return [this, bytes] { library.sendUIParaF10MIC (bytes); };
    };
}

SendPass::Part VerinProBlocks::reverbPart()
{
    return [this]() -> SendPass::Send
    {
        if (!record.commit (HidCtrl::reverbBlockOffset, HidCtrl::reverbBlockSize))
            return {};
        const auto bytes = slice<HidCtrl::reverbBlockSize> (record.sent(), HidCtrl::reverbBlockOffset);
        return [this, bytes] { library.sendUIParaF10REB (bytes); };
    };
}

SendPass::Part VerinProBlocks::echoPart()
{
    return [this]() -> SendPass::Send
    {
        if (!record.commit (HidCtrl::echoBlockOffset, HidCtrl::echoBlockSize))
            return {};
        const auto bytes = slice<HidCtrl::echoBlockSize> (record.sent(), HidCtrl::echoBlockOffset);
        return [this, bytes] { library.sendUIParaF10ECHO (bytes); };
    };
}

void VerinProBlocks::readDeviceInfo()
{
    library.getDeviceInfo (info);
}

void VerinProBlocks::readUi()
{
    uiBlock.read ([this] (auto& bytes) { library.getUIPara (bytes); });
}

void VerinProBlocks::readUser()
{
    userBlock.read ([this] (auto& bytes) { library.getUserPara (bytes); });
}

void VerinProBlocks::readRecord()
{
    record.read ([this] (auto& bytes) { library.getUIParaF10 (bytes); });
}

void VerinProBlocks::clear()
{
    // Cancelled explicitly, because waiting sends carry their own copies of the bytes: zeroing the
    // blocks alone would not stop them.
    pass.cancel();
    info.fill (0);
    uiBlock.clear();
    userBlock.clear();
    record.clear();
}

void VerinProBlocks::sendPreset (const EffectRecord& preset)
{
    const auto& bytes = preset.bytes();
    if (preset.isMicrophoneOnly())
    {
        // Only the microphone range of the record is replaced; the reverb, echo and remaining
        // bytes keep the card's present effect, which currentRecord() then reports together with
        // the new range.
        const auto mic = slice<HidCtrl::micBlockSize> (bytes, HidCtrl::micBlockOffset);
        record.setSent (HidCtrl::micBlockOffset, mic.data(), mic.size());
        library.sendUIParaF10MIC (mic);
        return;
    }
    // The record is marked as sent first, and the call then takes its bytes from there. Presets go
    // straight to the library, not through the pass.
    record.setSent (0, bytes.data(), bytes.size());
    library.sendUIParaF10Setting (record.sent());
}

juce::String VerinProBlocks::keyName (int key) const
{
    const auto& bytes = uiBlock.current();
    // Each slot is a length byte followed by the name, so the text starts at at + 1. The key
    // counts from 0 and is not checked here.
    const size_t at = HidCtrl::keyNameOffset + HidCtrl::keyNameStride * static_cast<size_t> (key);
    // A length above the slot's 10 bytes shows what the slot holds, cut before a character
    // that would not fit whole.
    const size_t length = std::min<size_t> (bytes[at], HidCtrl::keyNameMaxBytes);
    // Steps over whole characters to find how many bytes to keep. With length 5 and three two-byte
    // characters, cut goes 0, 2, 4; the third would end at 6, so the name stops at 4 bytes.
    size_t cut = 0;
    while (cut < length)
    {
        const size_t width = isGbkLeadByte (bytes[at + 1 + cut]) ? 2 : 1;
        if (cut + width > length)
            break;
        cut += width;
    }
    return AnsiText::toString (reinterpret_cast<const char*> (&bytes[at + 1]), cut);
}
