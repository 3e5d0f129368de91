// SPDX-License-Identifier: GPL-3.0-or-later
#include "StateJson.h"

#include "device/HidCtrlLib.h"

namespace
{
// Turns the simulator's state into a JSON tree and lays such a tree back over an existing state.
// toVar builds the tree through driverVar and cardVar; fromVar walks it through readDriver and
// readCard. Both sides look properties up by the same literal names, so a name changed in one must
// change in the other. Some missing properties keep the value the state already has, while others
// read as zero, false or empty. The count of attached libraries is written for display and is not
// read back.
juce::String text (const std::string& utf8)
{
    return juce::String::fromUTF8 (utf8.c_str());
}

template <typename Bytes> juce::String hex (const Bytes& bytes)
{
    // Group size 0 puts no spaces between the bytes: 0x0a and 0xff become "0aff", two digits for
    // each byte.
    return juce::String::toHexString (bytes.data(), static_cast<int> (bytes.size()), 0);
}

// Fills block from hex text of exactly its size.
template <typename Bytes> bool readHex (const juce::var& value, Bytes& block)
{
    if (!value.isString())
        return false;
    juce::MemoryBlock data;
    // JUCE skips characters that are not hex digits, so text that is not hex shows up as a wrong
    // size in the check below.
    data.loadFromHexString (value.toString());
    // The block is written only once the size matches: a bad value leaves its old bytes, and the
    // copy cannot run past the decoded data.
    if (data.getSize() != block.size())
        return false;
    std::copy_n (static_cast<const uint8_t*> (data.getData()), block.size(), block.begin());
    return true;
}

juce::var counts (const std::array<int, 5>& perScene)
{
    juce::Array<juce::var> list;
    for (const auto n : perScene)
        list.add (n);
    return list;
}

// Fills per-scene counts from a list of exactly five numbers; other values leave them.
void readCounts (const juce::var& value, std::array<int, 5>& perScene)
{
    if (const auto* list = value.getArray(); list != nullptr && list->size() == 5)
        for (int s = 0; s < 5; ++s)
            perScene[static_cast<size_t> (s)] = static_cast<int> ((*list)[s]);
}

// The up flag comes as its own argument because it is a member of SimState, not of DriverState.
juce::var driverVar (const DriverState& d, bool up)
{
    // The var built at the return takes a counted reference to this object, which is freed when
    // its last holder goes.
    auto* o = new juce::DynamicObject();
    o->setProperty ("up", up);
    o->setProperty ("failing", d.failing);
    o->setProperty ("delayMs", d.delayMs);
    o->setProperty ("repliesHeld", d.repliesHeld);
    // Unsigned words are widened to 64 bits, so a value such as 2147483648 stays positive in the
    // JSON instead of turning into a negative int.
    o->setProperty ("firstWord", static_cast<juce::int64> (d.firstWord));
    o->setProperty ("productId", static_cast<juce::int64> (d.productId));
    o->setProperty ("rate", static_cast<juce::int64> (d.rate));
    o->setProperty ("latency", static_cast<juce::int64> (d.latency));
    o->setProperty ("buffer", static_cast<juce::int64> (d.buffer));
    o->setProperty ("errorWord", static_cast<juce::int64> (d.errorWord));
    o->setProperty ("asioState", static_cast<juce::int64> (d.asioState));
    o->setProperty ("version", static_cast<juce::int64> (d.version));
    o->setProperty ("runCounter", static_cast<juce::int64> (d.runCounter));
    o->setProperty ("asioResets", static_cast<juce::int64> (d.asioResets));
    o->setProperty ("duckingSwitches", static_cast<juce::int64> (d.duckingSwitches));
    o->setProperty ("duckingOn", d.duckingOn);
    o->setProperty ("duckingThreshold", d.duckingThreshold);
    o->setProperty ("duckingDepth", d.duckingDepth);
    o->setProperty ("duckingSpeed", d.duckingSpeed);
    juce::Array<juce::var> rates, matrix, connected;
    for (auto r : d.rates)
        rates.add (static_cast<juce::int64> (r));
    // The matrix is stored row by row, 28 cells to a row. Cell 30, when it is not zero, is listed
    // in connected as [1, 2], since 30 / 28 is 1 and 30 % 28 is 2. The connected list only helps a
    // reader: readDriver restores the cells from matrix.
    for (size_t cell = 0; cell < d.matrix.size(); ++cell)
    {
        matrix.add (d.matrix[cell]);
        if (d.matrix[cell] != 0)
            connected.add (juce::Array<juce::var>{static_cast<int> (cell / 28), static_cast<int> (cell % 28)});
    }
    o->setProperty ("rates", rates);
    o->setProperty ("matrix", matrix);
    o->setProperty ("connected", connected); // [row (destination), column (source)] of each set cell
    return juce::var (o);
}

// Which blocks appear depends on the family: readCard makes the same choices from isKorvo and
// hasEffectRecord, so the two must branch alike.
juce::var cardVar (const CardState& c)
{
    auto* o = new juce::DynamicObject();
    const auto& family = c.family();
    o->setProperty ("plugged", c.plugged);
    o->setProperty ("model", text (c.model));
    o->setProperty ("software", text (c.software));
    o->setProperty ("hardware", text (c.hardware));
    o->setProperty ("serial", text (c.serial));
    o->setProperty ("productId", c.productId);
    if (family.isKorvo)
    {
        o->setProperty ("settings", hex (c.korvoSettings));
        // Info, like deviceInfo below, comes from a method of the card rather than a field, and
        // readCard does not look for it.
        o->setProperty ("info", hex (c.korvoInfo()));
    }
    else
    {
        o->setProperty ("deviceInfo", hex (c.deviceInfo()));
        o->setProperty ("ui", hex (c.ui));
        o->setProperty ("user", hex (c.user));
    }
    if (family.hasEffectRecord)
    {
        o->setProperty ("effect", hex (c.effect));
        o->setProperty ("savedEffect", hex (c.savedEffect));
        o->setProperty ("effectSaves", c.effectSaves);
        juce::Array<juce::var> scenes, keys;
        for (const auto& s : c.scenes)
            scenes.add (hex (s));
        for (int k = 0; k < 6; ++k)
            keys.add (text (c.keyName (k)));
        o->setProperty ("scenes", scenes);
        o->setProperty ("sceneRecalls", counts (c.sceneRecalls));
        o->setProperty ("sceneStores", counts (c.sceneStores));
        o->setProperty ("keyNames", keys);
    }
    // The update and upload groups are objects of their own, so short names such as "version" and
    // "path" do not mix with the card's properties.
    auto* update = new juce::DynamicObject();
    update->setProperty ("code", text (c.offerCode));
    update->setProperty ("version", text (c.offerVersion));
    update->setProperty ("text", text (c.offerText));
    update->setProperty ("found", c.updateFound);
    update->setProperty ("replug", c.replugAfterUpgrade);
    update->setProperty ("status", c.status);
    update->setProperty ("job", c.job == CardState::Job::upgrade  ? "upgrade"
                                : c.job == CardState::Job::upload ? "upload"
                                                                  : "none");
    update->setProperty ("paceMs", c.paceMs);
    update->setProperty ("step", c.stepSize);
    o->setProperty ("update", juce::var (update));
    auto* upload = new juce::DynamicObject();
    upload->setProperty ("slot", c.uploadSlot);
    upload->setProperty ("path", text (c.uploadPath));
    upload->setProperty ("size", static_cast<juce::int64> (c.uploadSize));
    upload->setProperty ("sha256", text (c.uploadSha256));
    o->setProperty ("upload", juce::var (upload));
    auto* sends = new juce::DynamicObject();
    // Each kind of send becomes a property name, so the set of names here follows the map and is
    // not fixed.
    for (const auto& [kind, count] : c.sends)
        sends->setProperty (juce::Identifier (kind.c_str()), count);
    o->setProperty ("sends", juce::var (sends));
    return juce::var (o);
}

// Only a missing or void value gives the fallback. An empty string in the JSON is a value and
// replaces the old text, and a number is taken as its text.
std::string utf8 (const juce::var& value, const std::string& fallback)
{
    return value.isVoid() ? fallback : value.toString().toStdString();
}

// Each property is optional here and nothing is reported as an error: what is absent, or a list of
// the wrong kind, leaves the driver as it was.
void readDriver (const juce::var& d, DriverState& driver, bool& up)
{
    // Reading through int64 mirrors the widening in driverVar, so words above 2147483647 come back
    // unchanged.
    const auto word = [&d] (const char* name, uint32_t fallback)
    { return d.hasProperty (name) ? static_cast<uint32_t> (static_cast<juce::int64> (d[name])) : fallback; };
    up = d.hasProperty ("up") ? static_cast<bool> (d["up"]) : up;
    driver.failing = d.hasProperty ("failing") ? static_cast<bool> (d["failing"]) : driver.failing;
    // The delay is an int, but the helper works in uint32_t; the casts there and back keep its
    // value, even a negative one.
    driver.delayMs = static_cast<int> (word ("delayMs", static_cast<uint32_t> (driver.delayMs)));
    driver.firstWord = word ("firstWord", driver.firstWord);
    driver.productId = word ("productId", driver.productId);
    driver.rate = word ("rate", driver.rate);
    driver.latency = word ("latency", driver.latency);
    driver.buffer = word ("buffer", driver.buffer);
    driver.errorWord = word ("errorWord", driver.errorWord);
    driver.asioState = word ("asioState", driver.asioState);
    driver.version = word ("version", driver.version);
    driver.runCounter = word ("runCounter", driver.runCounter);
    driver.asioResets = word ("asioResets", driver.asioResets);
    driver.duckingSwitches = word ("duckingSwitches", driver.duckingSwitches);
    // The ducking values are single bytes, so the cast keeps the low eight bits of the word: 300
    // would be stored as 44.
    driver.duckingOn = static_cast<uint8_t> (word ("duckingOn", driver.duckingOn));
    driver.duckingThreshold = static_cast<uint8_t> (word ("duckingThreshold", driver.duckingThreshold));
    driver.duckingDepth = static_cast<uint8_t> (word ("duckingDepth", driver.duckingDepth));
    driver.duckingSpeed = static_cast<uint8_t> (word ("duckingSpeed", driver.duckingSpeed));
    if (const auto* rates = d["rates"].getArray())
    {
        // The list is replaced, not extended, so an empty array leaves no rates. Entries past
        // maxRates are dropped to keep the list within its limit.
        driver.rates.clear();
        for (const auto& r : *rates)
            if (driver.rates.size() < DriverState::maxRates)
                driver.rates.push_back (static_cast<uint32_t> (static_cast<juce::int64> (r)));
    }
    // 784 is 28 rows of 28 cells. A list of another length is ignored as a whole, so the matrix is
    // never half replaced.
    if (const auto* matrix = d["matrix"].getArray(); matrix != nullptr && matrix->size() == 784)
        for (size_t cell = 0; cell < 784; ++cell)
            driver.matrix[cell] = static_cast<int32_t> ((*matrix)[static_cast<int> (cell)]);
}

// Fields are written to the card as they are read. When this returns false, the ones before the
// failing block have already changed, so the caller must not take the card as untouched.
bool readCard (const juce::var& c, CardState& card, juce::String& error)
{
    const auto where = "card " + juce::String (card.family().name) + ": ";
    // Unlike the texts below, this has no fallback: an entry that does not say "plugged" unplugs
    // the card.
    card.plugged = static_cast<bool> (c["plugged"]);
    card.model = utf8 (c["model"], card.model);
    card.software = utf8 (c["software"], card.software);
    card.hardware = utf8 (c["hardware"], card.hardware);
    card.serial = utf8 (c["serial"], card.serial);
    card.productId = c.hasProperty ("productId") ? static_cast<int> (c["productId"]) : card.productId;
    bool ok = true;
    // A block that is absent passes and keeps its bytes; a block that is present must decode to
    // its exact size.
    if (card.family().isKorvo)
        ok = !c.hasProperty ("settings") || readHex (c["settings"], card.korvoSettings);
    else
        ok = (!c.hasProperty ("ui") || readHex (c["ui"], card.ui)) &&
             (!c.hasProperty ("user") || readHex (c["user"], card.user));
    if (card.family().hasEffectRecord)
    {
        ok = ok && (!c.hasProperty ("effect") || readHex (c["effect"], card.effect));
        ok = ok && (!c.hasProperty ("savedEffect") || readHex (c["savedEffect"], card.savedEffect));
        // A missing count becomes 0 here, while readCounts below leaves its five numbers alone
        // when the list is missing.
        card.effectSaves = static_cast<int> (c["effectSaves"]);
        // Scenes are taken only as a full set of five. After the first bad one, the && stops
        // further scenes from being read and keeps ok false.
        if (const auto* scenes = c["scenes"].getArray(); scenes != nullptr && scenes->size() == 5)
            for (int s = 0; s < 5; ++s)
                ok = ok && readHex ((*scenes)[s], card.scenes[static_cast<size_t> (s)]);
        readCounts (c["sceneRecalls"], card.sceneRecalls);
        readCounts (c["sceneStores"], card.sceneStores);
    }
    // The check comes after all blocks, so one message serves them all; the update and upload
    // groups are not reached on failure.
    if (!ok)
    {
        error = where + "a block has the wrong size or is not hex";
        return false;
    }
    // Indexing a var that is not an object gives a void var, so without an "update" group the
    // offer texts become empty, replug false and status 0. The upload group works the same way.
    const auto& update = c["update"];
    card.offerCode = utf8 (update["code"], {});
    card.offerVersion = utf8 (update["version"], {});
    card.offerText = utf8 (update["text"], {});
    card.replugAfterUpgrade = static_cast<bool> (update["replug"]);
    card.status = static_cast<int32_t> (update["status"]);
    // The pace and the step are held to at least 1: a 0 in the file becomes 1, and a missing value
    // keeps the card's own.
    card.paceMs = juce::jmax (1, update.hasProperty ("paceMs") ? static_cast<int> (update["paceMs"]) : card.paceMs);
    card.stepSize = juce::jmax (1, update.hasProperty ("step") ? static_cast<int> (update["step"]) : card.stepSize);
    const auto& upload = c["upload"];
    card.uploadSlot = static_cast<int> (upload["slot"]);
    card.uploadPath = utf8 (upload["path"], {});
    card.uploadSize = static_cast<juce::int64> (upload["size"]);
    card.uploadSha256 = utf8 (upload["sha256"], {});
    // Counts are merged into the map by kind: a kind named in the file is overwritten and one it
    // does not name keeps its count.
    if (auto* sends = c["sends"].getDynamicObject())
        for (const auto& p : sends->getProperties())
            card.sends[p.name.toString().toStdString()] = static_cast<int> (p.value);
    return true;
}
} // namespace

juce::var StateJson::toVar (const SimState& state)
{
    auto* root = new juce::DynamicObject();
    root->setProperty ("driver", driverVar (state.driver, state.driverUp));
    auto* cards = new juce::DynamicObject();
    for (const auto& card : state.cards)
    {
        auto entry = cardVar (card);
        // A family without an entry in the map is reported as 0. Using find keeps the state const,
        // where operator[] would need to insert.
        const auto attached = state.attachedLibraries.find (card.family().name);
        // The entry holds a reference to the object cardVar made, so the property set here is part
        // of what is added to cards.
        entry.getDynamicObject()->setProperty ("libraries",
                                               attached == state.attachedLibraries.end() ? 0 : attached->second);
        cards->setProperty (juce::Identifier (card.family().name.c_str()), entry);
    }
    root->setProperty ("cards", juce::var (cards));
    juce::Array<juce::var> endpoints;
    for (const auto& e : state.endpoints)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("name", text (e.name));
        o->setProperty ("active", e.active);
        endpoints.add (juce::var (o));
    }
    root->setProperty ("endpoints", endpoints);
    return juce::var (root);
}

// Works in place: driver first, then the cards in order, then the endpoints. On false, the parts
// before the bad card already hold the file's values and the endpoints are untouched, so a caller
// that needs the old state must keep a copy.
bool StateJson::fromVar (const juce::var& json, SimState& state, juce::String& error)
{
    if (!json.isObject())
    {
        error = "the state file is not a JSON object";
        return false;
    }
    if (json.hasProperty ("driver"))
        readDriver (json["driver"], state.driver, state.driverUp);
    for (auto& card : state.cards)
    {
        // The loop goes over the state's cards, not the file's. A family the state does not have
        // is ignored, and a card without an entry stays as it is.
        const auto& c = json["cards"][juce::Identifier (card.family().name.c_str())];
        if (c.isObject() && !readCard (c, card, error))
            return false;
    }
    if (const auto* endpoints = json["endpoints"].getArray())
    {
        // A list in the file replaces the endpoints whole, even when empty; without a list they
        // stay. An endpoint with no "active" reads as false.
        state.endpoints.clear();
        for (const auto& e : *endpoints)
            state.endpoints.push_back ({e["name"].toString().toStdString(), static_cast<bool> (e["active"])});
    }
    return true;
}
