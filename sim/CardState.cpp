// SPDX-License-Identifier: GPL-3.0-or-later
#include "CardState.h"

#include "SimWire.h"
#include "device/HidCtrlLib.h"
#include "device/MessageCodes.h"
#include "platform/GbkCodec.h"

#include <algorithm>
#include <openssl/sha.h>

namespace
{
// Plays one card: it keeps the card's blocks in memory, answers requests and returns the event
// codes that a change causes, leaving their delivery to the caller. handle() checks the family and
// passes the request to the matching operation. An upgrade or upload only begins there, through
// startJob(); it advances when step() is called with the current time, or ends early through
// endJob(). The job, status, updateFound and the trigger byte in the ui block together describe
// where an update stands. Nothing here locks, so the caller has to serialise the calls.
constexpr int32_t uploadTaken = 1;
constexpr int32_t uploadBadSlot = -3;
constexpr int32_t uploadBusy = -4;
constexpr int32_t statusDone = 1000;
constexpr int32_t statusError = 2000;

// Stores the low 16 bits, low byte first, with negative values in two's complement: 8000 (0x1F40)
// becomes 40 1F and -10 becomes F6 FF.
void putShort (CardState::Record& record, size_t offset, int value)
{
    record[offset] = static_cast<uint8_t> (value & 0xff);
    record[offset + 1] = static_cast<uint8_t> ((value >> 8) & 0xff);
}

// A plausible factory setting of the VerinPro card: every field inside its valid range.
CardState::Record defaultEffect()
{
    CardState::Record r{};
    const uint8_t bytes[][2] = {{0, 80},  {1, 100},  {2, 1},   {3, 5},   {10, 1},   {11, 4},   {18, 1},  {19, 6},
                                {28, 20}, {29, 30},  {30, 60}, {31, 50}, {32, 50},  {33, 80},  {34, 40}, {35, 50},
                                {36, 50}, {37, 70},  {38, 20}, {39, 20}, {40, 100}, {41, 250}, {42, 80}, {43, 30},
                                {68, 10}, {69, 120}, {70, 40}, {71, 10}, {72, 130}, {73, 80},  {74, 40}, {75, 60}};
    for (const auto& [offset, value] : bytes)
        r[offset] = value;
    const int shorts[][2] = {{4, 70},    {6, 0},     {8, 100},    {12, 100},   {14, 20},  {16, 1000}, {20, 70},
                             {22, -10},  {24, 8000}, {44, 12000}, {46, 80},    {48, 200}, {52, 100},  {54, 1000},
                             {58, 100},  {60, 6000}, {64, 100},   {76, 10000}, {78, 100}, {80, 200},  {84, 100},
                             {86, 1000}, {90, 100},  {92, 5000},  {96, 100}};
    for (const auto& [offset, value] : shorts)
        putShort (r, static_cast<size_t> (offset), value);
    return r;
}

// Later steps overwrite earlier ones: user gets its fill byte everywhere before single values, and
// key names go in after the ui defaults. Both blocks must already have their full size, because
// the offsets are used without a check.
void fillDefaults (CardState& card)
{
    const auto& family = card.family();
    std::fill (card.user.begin(), card.user.end(), family.userFill);
    for (const auto& [offset, value] : family.uiDefaults)
        card.ui[offset] = value;
    for (const auto& [offset, value] : family.userDefaults)
        card.user[offset] = value;
    for (const auto& [word, value] : family.settingsWords)
        DriverFrame::putWord (&card.korvoSettings[word * 4], static_cast<uint32_t> (value));
    for (size_t key = 0; key < family.keyNames.size(); ++key)
        card.setKeyName (static_cast<int> (key), family.keyNames[key]);
    if (family.hasEffectRecord)
    {
        card.effect = defaultEffect();
        // Each scene starts as a copy of the default effect, so recalling one that was never
        // stored brings the factory setting back.
        card.scenes.fill (card.effect);
    }
}

// Writes no zero itself, so the field must be zeroed beforehand. The size must be at least 1,
// since size - 1 would wrap round for 0.
void copyText (uint8_t* at, size_t size, const std::string& text)
{
    // Keeps a terminating zero inside the field.
    std::copy_n (text.begin(), std::min (text.size(), size - 1), at);
}

// UTF-16 code units of a UTF-8 text; a malformed sequence counts as U+FFFD.
std::u16string utf16Of (const std::string& utf8)
{
    std::u16string units;
    for (size_t i = 0; i < utf8.size();)
    {
        const auto lead = static_cast<unsigned char> (utf8[i]);
        // The top bits of the lead byte give the length: 0x41 gives 1, 0xE4 gives 3, and a stray
        // continuation byte such as 0x80 gives 0. A bad lead, or a sequence running past the end,
        // uses up one byte and yields one U+FFFD.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + static_cast<size_t> (length) > utf8.size())
        {
            units.push_back (0xFFFD);
            ++i;
            continue;
        }
        uint32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
        for (int k = 1; k < length; ++k)
            point = (point << 6) | (static_cast<unsigned char> (utf8[i + static_cast<size_t> (k)]) & 0x3Fu);
        i += static_cast<size_t> (length);
        if (point < 0x10000)
        {
            units.push_back (static_cast<char16_t> (point));
            continue;
        }
        // Points above 0xFFFF need a surrogate pair. U+1F600 leaves 0xF600 here; its upper bits
        // 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
        point -= 0x10000;
        units.push_back (static_cast<char16_t> (0xD800 + (point >> 10)));
        units.push_back (static_cast<char16_t> (0xDC00 + (point & 0x3FF)));
    }
    return units;
}

std::string sha256Hex (const uint8_t* data, size_t size)
{
    uint8_t digest[SHA256_DIGEST_LENGTH];
    SHA256 (data, size, digest);
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (const auto byte : digest)
    {
        // The high half goes first, so the byte 0xA7 becomes "a7" and the 32-byte digest becomes
        // 64 characters.
        text.push_back (hex[byte >> 4]);
        text.push_back (hex[byte & 15]);
    }
    return text;
}
} // namespace

CardState::CardState (const CardFamily& family) : familyInfo (&family)
{
    model = family.defaultModel;
    software = "1.2.0";
    hardware = family.defaultHardware;
    serial = "SR" + std::to_string (family.defaultProductId) + "0001";
    productId = family.defaultProductId;
    ui.assign (family.uiSize, 0);
    user.assign (family.userSize, 0);
    fillDefaults (*this);
}

std::vector<int8_t> CardState::presentEvents() const
{
    if (!plugged)
        return {};
    return familyInfo->presentEvents;
}

std::vector<int8_t> CardState::plug()
{
    if (plugged)
        return {};
    plugged = true;
    return presentEvents();
}

// A card that leaves loses its running job and any update found, and its trigger byte returns to
// 0. Unplugging an absent card changes nothing and raises no event.
std::vector<int8_t> CardState::unplug()
{
    if (!plugged)
        return {};
    plugged = false;
    job = Job::none;
    updateFound = false;
    setTrigger (0);
    return {1};
}

std::array<uint8_t, 250> CardState::deviceInfo() const
{
    std::array<uint8_t, 250> info{};
    copyText (&info[HidCtrl::modelOffset], HidCtrl::versionTextSize, GbkCodec::fromUtf8 (model));
    copyText (&info[HidCtrl::softwareVersionOffset], HidCtrl::versionTextSize, software);
    copyText (&info[HidCtrl::hardwareVersionOffset], HidCtrl::versionTextSize, hardware);
    return info;
}

std::array<uint8_t, 512> CardState::korvoInfo() const
{
    std::array<uint8_t, 512> info{};
    size_t offset = 0;
    for (const auto unit : utf16Of (serial))
    {
        // The last pair that fits goes to offsets 508 and 509, so at most 255 units are copied and
        // the text still ends in a zero unit.
        if (offset + 2 >= info.size() - 1)
            break;
        info[offset] = static_cast<uint8_t> (unit & 0xff);
        info[offset + 1] = static_cast<uint8_t> (unit >> 8);
        offset += 2;
    }
    return info;
}

// Stores a name as a length byte followed by GBK text. A key outside 0 to 5, or a ui block too
// small for six names, is ignored. The whole slot is cleared first, so a shorter name leaves no
// rest of a longer one.
void CardState::setKeyName (int key, const std::string& utf8Name)
{
    if (key < 0 || key >= 6 || ui.size() < HidCtrl::keyNameOffset + 6 * HidCtrl::keyNameStride)
        return;
    const auto gbk = GbkCodec::fromUtf8Limited (utf8Name, HidCtrl::keyNameMaxBytes);
    const size_t at = HidCtrl::keyNameOffset + HidCtrl::keyNameStride * static_cast<size_t> (key);
    std::fill_n (ui.begin() + static_cast<std::ptrdiff_t> (at), HidCtrl::keyNameStride, uint8_t{0});
    ui[at] = static_cast<uint8_t> (gbk.size());
    std::copy (gbk.begin(), gbk.end(), ui.begin() + static_cast<std::ptrdiff_t> (at + 1));
}

std::string CardState::keyName (int key) const
{
    const size_t at = HidCtrl::keyNameOffset + HidCtrl::keyNameStride * static_cast<size_t> (key);
    if (key < 0 || key >= 6 || ui.size() < at + HidCtrl::keyNameStride)
        return {};
    // The length byte can hold anything, since sendUi() stores a client's block as it comes, so it
    // is capped before use.
    const size_t length = std::min<size_t> (ui[at], HidCtrl::keyNameMaxBytes);
    const std::string gbk (ui.begin() + static_cast<std::ptrdiff_t> (at + 1),
                           ui.begin() + static_cast<std::ptrdiff_t> (at + 1 + length));
    return GbkCodec::toUtf8 (gbk.data(), gbk.size());
}

// An absent card, an operation that the family lacks or a request of the wrong size gives an empty
// Outcome and leaves the card as it was. The korvo operations are closed to other families, and
// the effect operations depend on hasEffectRecord.
CardState::Outcome CardState::handle (uint32_t op, const std::vector<uint8_t>& request, int64_t nowMs)
{
    if (!plugged)
        return {};
    const bool korvo = familyInfo->isKorvo;
    const bool record = familyInfo->hasEffectRecord;
    switch (op)
    {
        case SimWire::getDeviceInfo:
        {
            if (korvo)
                return {};
            const auto info = deviceInfo();
            return {true, {info.begin(), info.end()}, {}};
        }
        case SimWire::getUi:
            return korvo ? Outcome{} : Outcome{true, ui, {}};
        case SimWire::sendUi:
            return korvo ? Outcome{} : sendUi (request, nowMs);
        case SimWire::getUser:
            return korvo ? Outcome{} : Outcome{true, user, {}};
        case SimWire::sendUser:
            return korvo ? Outcome{} : store (user, request, "user");
        case SimWire::getUpdateInfo:
            return korvo ? Outcome{} : updateInfo();
        case SimWire::checkUpdate:
            return korvo ? Outcome{} : checkUpdate (request);
        case SimWire::uploadEffect:
            return korvo ? Outcome{} : upload (request, nowMs);
        case SimWire::getEffect:
            return record ? Outcome{true, {effect.begin(), effect.end()}, {}} : Outcome{};
        case SimWire::sendMic:
            return storeEffectPart (HidCtrl::micBlockOffset, HidCtrl::micBlockSize, request, "mic");
        case SimWire::sendReverb:
            return storeEffectPart (HidCtrl::reverbBlockOffset, HidCtrl::reverbBlockSize, request, "reverb");
        case SimWire::sendEcho:
            return storeEffectPart (HidCtrl::echoBlockOffset, HidCtrl::echoBlockSize, request, "echo");
        case SimWire::sendEffect:
            return storeEffectPart (0, HidCtrl::effectRecordSize, request, "effect");
        case SimWire::saveEffect:
            if (!record)
                return {};
            savedEffect = effect;
            ++effectSaves;
            return {true, {}, {}};
        case SimWire::setScene:
            return record ? scene (request) : Outcome{};
        case SimWire::korvoGetInfo:
        {
            if (!korvo)
                return {};
            const auto info = korvoInfo();
            return {true, {info.begin(), info.end()}, {}};
        }
        case SimWire::korvoGetSettings:
            return korvo ? Outcome{true, {korvoSettings.begin(), korvoSettings.end()}, {}} : Outcome{};
        case SimWire::korvoSendSettings:
        {
            if (!korvo || request.size() != korvoSettings.size())
                return {};
            std::copy (request.begin(), request.end(), korvoSettings.begin());
            ++sends["settings"];
            return {true, {}, {}};
        }
        default:
            return {};
    }
}

// Takes a block only whole: a request of another size changes nothing and is not counted in sends.
CardState::Outcome CardState::store (std::vector<uint8_t>& block, const std::vector<uint8_t>& request, const char* kind)
{
    if (request.size() != block.size())
        return {};
    block = request;
    ++sends[kind];
    return {true, {}, {}};
}

// Overwrites one slice of the effect record; the request must match its size exactly. Event 14 is
// raised here as after a scene recall, since both change the working effect.
CardState::Outcome CardState::storeEffectPart (size_t offset, size_t size, const std::vector<uint8_t>& request,
                                               const char* kind)
{
    if (!familyInfo->hasEffectRecord || request.size() != size)
        return {};
    std::copy (request.begin(), request.end(), effect.begin() + static_cast<std::ptrdiff_t> (offset));
    ++sends[kind];
    return {true, {}, {14}};
}

CardState::Outcome CardState::sendUi (const std::vector<uint8_t>& request, int64_t nowMs)
{
    const int trigger = familyInfo->triggerByte;
    // Has to be read before store() replaces the block. An upgrade starts only when the client
    // turns the byte from 1, as checkUpdate() sets it, to 2; a 2 sent over a 0 is stored but
    // starts nothing.
    const bool offered = trigger >= 0 && ui[static_cast<size_t> (trigger)] == 1;
    auto outcome = store (ui, request, "ui");
    if (!outcome.ok || trigger < 0 || !offered || !updateFound || job != Job::none)
        return outcome;
    if (ui[static_cast<size_t> (trigger)] == 2)
        outcome.events = startJob (Job::upgrade, nowMs);
    return outcome;
}

CardState::Outcome CardState::updateInfo() const
{
    // The answer is the status word, two version fields and the description, back to back. It
    // starts zero-filled so that copyText() leaves each text terminated.
    Outcome outcome{
        true, std::vector<uint8_t> (4 + 2 * HidCtrl::updateVersionSize + HidCtrl::updateDescriptionSize, 0), {}};
    DriverFrame::putWord (outcome.bytes.data(), static_cast<uint32_t> (status));
    uint8_t* version = outcome.bytes.data() + 4;
    uint8_t* spare = version + HidCtrl::updateVersionSize;
    uint8_t* description = spare + HidCtrl::updateVersionSize;
    const auto text = [] (const std::string& utf8, size_t limit)
    { return GbkCodec::fromUtf8Limited (utf8, limit - 1); };
    copyText (version, HidCtrl::updateVersionSize, text (offerVersion, HidCtrl::updateVersionSize));
    copyText (spare, HidCtrl::updateVersionSize, software);
    copyText (description, HidCtrl::updateDescriptionSize, text (offerText, HidCtrl::updateDescriptionSize));
    return outcome;
}

CardState::Outcome CardState::checkUpdate (const std::vector<uint8_t>& request)
{
    // The code ends at the first zero byte, or with the request if there is none.
    const std::string asked (request.begin(), std::find (request.begin(), request.end(), uint8_t{0}));
    const auto offered = GbkCodec::fromUtf8 (offerCode);
    // A code nobody offered gets no answer, as with the real update server.
    if (offerCode.empty() || asked != offered || job != Job::none)
        return {true, {}, {}};
    updateFound = true;
    status = 0;
    setTrigger (1);
    return {true, {}, {6}};
}

CardState::Outcome CardState::upload (const std::vector<uint8_t>& request, int64_t nowMs)
{
    if (request.size() < 8)
        return {};
    const auto slot = static_cast<int32_t> (DriverFrame::getWord (&request[0]));
    const uint32_t pathLength = DriverFrame::getWord (&request[4]);
    // Compared with what is left after the two words; the subtraction cannot wrap, as the size is
    // at least 8. In a request of 30 bytes with a path of 12, 10 bytes of data remain.
    if (pathLength > request.size() - 8)
        return {};
    Outcome outcome{true, std::vector<uint8_t> (4, 0), {}};
    // A refused upload still answers with ok, and the reason travels in the word: a bad slot gives
    // -3 even while a job runs, so only a valid slot can get -4.
    int32_t result = uploadTaken;
    if (slot < 1 || slot > familyInfo->effectSlots)
        result = uploadBadSlot;
    else if (job != Job::none)
        result = uploadBusy;
    DriverFrame::putWord (outcome.bytes.data(), static_cast<uint32_t> (result));
    if (result != uploadTaken)
        return outcome;

    const auto* path = reinterpret_cast<const char*> (&request[8]);
    const auto* data = &request[8] + pathLength;
    const size_t size = request.size() - 8 - pathLength;
    uploadSlot = slot;
    uploadPath = GbkCodec::toUtf8 (path, pathLength);
    uploadSize = static_cast<int64_t> (size);
    uploadSha256 = sha256Hex (data, size);
    ++sends["upload"];
    outcome.events = startJob (Job::upload, nowMs);
    return outcome;
}

// The request is two words, the operation and the scene number. Operation 0 copies the effect into
// the scene and raises no event, as the working effect stays the same; operation 1 copies the
// scene back and raises event 14.
CardState::Outcome CardState::scene (const std::vector<uint8_t>& request)
{
    if (request.size() != 8)
        return {};
    const uint32_t operation = DriverFrame::getWord (&request[0]);
    const uint32_t number = DriverFrame::getWord (&request[4]);
    if (number >= scenes.size() || operation > 1)
        return {};
    if (operation == 0)
    {
        scenes[number] = effect;
        ++sceneStores[number];
        ++sends["sceneStore"];
        return {true, {}, {}};
    }
    effect = scenes[number];
    ++sceneRecalls[number];
    ++sends["sceneRecall"];
    return {true, {}, {14}};
}

// The first step falls due one paceMs from now. The event returned here, once queued, also wakes
// the daemon's dispatcher, which then works out the new due time.
std::vector<int8_t> CardState::startJob (Job kind, int64_t nowMs)
{
    job = kind;
    status = 0;
    nextStepMs = nowMs + paceMs;
    return {5};
}

std::vector<int8_t> CardState::step (int64_t nowMs)
{
    std::vector<int8_t> events;
    // A late call catches up on the steps it missed: with paceMs at 100, a call 250 ms after the
    // start takes two steps and returns an event for each, if the job lasts that long.
    while (job != Job::none && nowMs >= nextStepMs)
    {
        // A stepSize of 300 gives 300, 600, 900 and then 1000. The minimum of 1 lets the job end
        // even with a stepSize of 0.
        status = std::min (status + std::max (stepSize, 1), statusDone);
        nextStepMs += paceMs;
        events.push_back (5);
        if (status < statusDone)
            continue;
        const auto more = job == Job::upgrade ? finishUpgrade() : std::vector<int8_t>{};
        job = Job::none;
        events.insert (events.end(), more.begin(), more.end());
    }
    return events;
}

// Ends a job at once instead of by steps. A failed upgrade withdraws the offer and reports the
// cleared trigger byte; a successful one goes through finishUpgrade(), as in step(). An upload
// gives just event 5 either way.
std::vector<int8_t> CardState::endJob (bool failed)
{
    if (job == Job::none)
        return {};
    status = failed ? statusError : statusDone;
    const bool upgrade = job == Job::upgrade;
    job = Job::none;
    std::vector<int8_t> events{5};
    if (upgrade && failed)
    {
        updateFound = false;
        if (setTrigger (0))
            events.push_back (HidEvent::uiReady);
    }
    if (upgrade && !failed)
    {
        const auto more = finishUpgrade();
        events.insert (events.end(), more.begin(), more.end());
    }
    return events;
}

std::vector<int8_t> CardState::finishUpgrade()
{
    updateFound = false;
    const bool triggerReset = setTrigger (0);
    // Without a replug, or without a version to install, the card stays plugged and software keeps
    // its value.
    if (!replugAfterUpgrade || offerVersion.empty())
    {
        // The card tells of the change of its block, as it does of every other.
        if (triggerReset)
            return {HidEvent::uiReady};
        return {};
    }
    // The card restarts with its new firmware: it leaves and comes back.
    software = offerVersion;
    // unplug() has to come first, since plug() does nothing for a card already present. The result
    // is event 1, then the family's present events.
    auto events = unplug();
    const auto back = plug();
    events.insert (events.end(), back.begin(), back.end());
    return events;
}

// Returns true only when the byte changed, which tells callers whether the ui block needs an
// event. A negative offset, or one beyond the block, gives false and writes nothing.
bool CardState::setTrigger (uint8_t value)
{
    const int trigger = familyInfo->triggerByte;
    if (trigger < 0 || static_cast<size_t> (trigger) >= ui.size() || ui[static_cast<size_t> (trigger)] == value)
        return false;
    ui[static_cast<size_t> (trigger)] = value;
    return true;
}
