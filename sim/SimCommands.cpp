// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimCommands.h"

#include "StateJson.h"
#include "device/DriverFrame.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace
{
using Args = std::vector<std::string>;
using Result = SimCommands::Result;

Result fail (const std::string& message)
{
    Result r;
    r.ok = false;
    r.output = message + "\n";
    return r;
}

// Decimal or 0x-prefixed hexadecimal, the whole text, within [low, high].
bool number (const std::string& text, long long low, long long high, long long& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtoll (text.c_str(), &end, 0);
    return errno == 0 && end != nullptr && *end == 0 && value >= low && value <= high;
}

// The value after --name, removed from the arguments; fallback when absent.
bool takeOption (Args& args, const std::string& name, std::string& value)
{
    for (size_t i = 0; i + 1 < args.size(); ++i)
    {
        if (args[i] != name)
            continue;
        value = args[i + 1];
        args.erase (args.begin() + static_cast<std::ptrdiff_t> (i), args.begin() + static_cast<std::ptrdiff_t> (i + 2));
        return true;
    }
    return false;
}

bool takeFlag (Args& args, const std::string& name)
{
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i] == name)
        {
            args.erase (args.begin() + static_cast<std::ptrdiff_t> (i));
            return true;
        }
    return false;
}

void addEvents (Result& r, const CardState& card, const std::vector<int8_t>& codes)
{
    for (const auto code : codes)
        r.events.emplace_back (card.family().name, code);
}

Result driverCommand (SimState& s, const Args& a)
{
    if (a.size() == 2 && (a[1] == "up" || a[1] == "down"))
    {
        s.driverUp = a[1] == "up";
        return {};
    }
    long long v = 0;
    if (a.size() == 3 && a[1] == "fail" && (a[2] == "on" || a[2] == "off"))
        s.driver.failing = a[2] == "on";
    else if (a.size() == 3 && a[1] == "error" && number (a[2], 0, 0xffffffffLL, v))
        s.driver.errorWord = static_cast<uint32_t> (v);
    else if (a.size() == 3 && a[1] == "delay" && number (a[2], 0, 60000, v))
        s.driver.delayMs = static_cast<int> (v);
    else
        return fail ("usage: driver up|down | driver fail on|off | driver error WORD | driver delay MS");
    return {};
}

bool setRates (DriverState& d, const std::string& list)
{
    std::vector<uint32_t> rates;
    size_t start = 0;
    while (start <= list.size())
    {
        const size_t comma = list.find (',', start);
        const auto item = list.substr (start, comma == std::string::npos ? std::string::npos : comma - start);
        long long v = 0;
        if (!number (item, 0, 0xffffffffLL, v) || rates.size() == DriverState::maxRates)
            return false;
        rates.push_back (static_cast<uint32_t> (v));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    d.rates = rates;
    return true;
}

Result setDriver (SimState& s, const Args& a)
{
    auto& d = s.driver;
    long long v = 0;
    if (a.size() == 4 && a[2] == "rates")
        return setRates (d, a[3]) ? Result{} : fail ("rates: up to 30 comma-separated numbers");
    if (a.size() == 6 && a[2] == "cell")
    {
        long long row = 0, column = 0;
        if (!number (a[3], 0, 27, row) || !number (a[4], 0, 27, column) || !number (a[5], INT32_MIN, INT32_MAX, v))
            return fail ("usage: set driver cell ROW COLUMN VALUE (row and column 0..27)");
        d.matrix[static_cast<size_t> (column + 28 * row)] = static_cast<int32_t> (v);
        return {};
    }
    if (a.size() != 4 || !number (a[3], 0, 0xffffffffLL, v))
        return fail ("usage: set driver FIELD VALUE");
    const auto word = static_cast<uint32_t> (v);
    const auto byte = static_cast<uint8_t> (v);
    const std::string& f = a[2];
    if (f == "first")
        d.firstWord = word;
    else if (f == "pid")
        d.productId = word;
    else if (f == "rate")
        d.rate = word;
    else if (f == "latency")
        d.latency = word;
    else if (f == "buffer")
        d.buffer = word;
    else if (f == "error")
        d.errorWord = word;
    else if (f == "asio")
        d.asioState = word;
    else if (f == "version")
        d.version = word;
    else if (f == "counter")
        d.runCounter = word;
    else if (f == "ducking" && v < 256)
        d.duckingOn = byte;
    else if (f == "threshold" && v < 256)
        d.duckingThreshold = byte;
    else if (f == "depth" && v < 256)
        d.duckingDepth = byte;
    else if (f == "speed" && v < 256)
        d.duckingSpeed = byte;
    else
        return fail ("unknown driver field or value out of range: " + f);
    return {};
}

CardState* findCard (SimState& s, const std::string& family, Result& error)
{
    auto* card = s.card (family);
    if (card == nullptr)
        error = fail ("unknown card family '" + family + "' (tamsel, verin, verinp, korvo, marrow)");
    return card;
}

bool eventOption (Args& a, int defaultCode, int& code)
{
    std::string text;
    if (!takeOption (a, "--event", text))
    {
        code = defaultCode;
        return true;
    }
    if (text == "none")
    {
        code = -1000;
        return true;
    }
    long long v = 0;
    if (!number (text, -128, 127, v))
        return false;
    code = static_cast<int> (v);
    return true;
}

Result setCardByte (CardState& card, Args a)
{
    int code = 0;
    const std::string& what = a[2];
    const int defaultCode = what == "user" ? 11 : what == "effect" ? 14 : 3;
    if (!eventOption (a, defaultCode, code) || a.size() != 5)
        return fail ("usage: set FAMILY ui|user|effect|word INDEX VALUE [--event CODE|none]");
    long long index = 0, value = 0;
    if (what == "word")
    {
        if (!card.family().isKorvo || !number (a[3], 0, 13, index) || !number (a[4], INT32_MIN, 0xffffffffLL, value))
            return fail ("word: Korvo only, index 0..13");
        DriverFrame::putWord (&card.korvoSettings[static_cast<size_t> (index) * 4], static_cast<uint32_t> (value));
    }
    else
    {
        uint8_t* block = nullptr;
        size_t size = 0;
        if (what == "ui")
            block = card.ui.data(), size = card.ui.size();
        else if (what == "user")
            block = card.user.data(), size = card.user.size();
        else if (what == "effect" && card.family().hasEffectRecord)
            block = card.effect.data(), size = card.effect.size();
        if (block == nullptr || size == 0 || !number (a[3], 0, static_cast<long long> (size) - 1, index) ||
            !number (a[4], -128, 255, value))
            return fail ("no such block or index, or value outside -128..255");
        block[index] = static_cast<uint8_t> (value);
    }
    Result r;
    if (card.plugged && code != -1000)
        addEvents (r, card, {static_cast<int8_t> (code)});
    return r;
}

Result setCard (CardState& card, Args a)
{
    const std::string& f = a[2];
    if (f == "ui" || f == "user" || f == "effect" || f == "word")
        return setCardByte (card, a);
    if (f == "key")
    {
        int code = 0;
        long long key = 0;
        if (!eventOption (a, 3, code) || a.size() != 5 || !card.family().hasEffectRecord || !number (a[3], 1, 6, key))
            return fail ("usage: set verinp key 1..6 NAME [--event CODE|none]");
        card.setKeyName (static_cast<int> (key) - 1, a[4]);
        Result r;
        if (card.plugged && code != -1000)
            addEvents (r, card, {static_cast<int8_t> (code)});
        return r;
    }
    if (a.size() != 4)
        return fail ("usage: set FAMILY FIELD VALUE");
    long long v = 0;
    if (f == "model")
        card.model = a[3];
    else if (f == "software")
        card.software = a[3];
    else if (f == "hardware")
        card.hardware = a[3];
    else if (f == "serial")
        card.serial = a[3];
    else if (f == "pid" && number (a[3], 0, 0xffff, v))
        card.productId = static_cast<int> (v);
    else if (f == "pace" && number (a[3], 1, 600000, v))
        card.paceMs = static_cast<int> (v);
    else if (f == "step" && number (a[3], 1, 1000, v))
        card.stepSize = static_cast<int> (v);
    else if (f == "replug" && (a[3] == "on" || a[3] == "off"))
        card.replugAfterUpgrade = a[3] == "on";
    else
        return fail ("unknown card field or bad value: " + f);
    return {};
}

Result plug (SimState& s, Args a)
{
    Result r;
    std::string model, software, hardware, serial, pid;
    const bool hasModel = takeOption (a, "--model", model);
    const bool hasSoftware = takeOption (a, "--software", software);
    const bool hasHardware = takeOption (a, "--hardware", hardware);
    const bool hasSerial = takeOption (a, "--serial", serial);
    const bool hasPid = takeOption (a, "--pid", pid);
    if (a.size() != 2)
        return fail ("usage: plug FAMILY [--model TEXT] [--software V] [--hardware V] [--serial S] [--pid N]");
    auto* card = findCard (s, a[1], r);
    if (card == nullptr)
        return r;
    if (card->plugged)
        return fail ("a " + a[1] + " card is already plugged");
    long long v = 0;
    if (hasPid && !number (pid, 0, 0xffff, v))
        return fail ("--pid: 0..65535");
    if (hasModel)
        card->model = model;
    if (hasSoftware)
        card->software = software;
    if (hasHardware)
        card->hardware = hardware;
    if (hasSerial)
        card->serial = serial;
    if (hasPid)
        card->productId = static_cast<int> (v);
    s.driver.productId = static_cast<uint32_t> (card->productId);
    addEvents (r, *card, card->plug());
    return r;
}

Result cardCommand (SimState& s, const Args& a)
{
    Result r;
    if (a.size() < 2)
        return fail ("usage: " + a[0] + " FAMILY ...");
    auto* card = findCard (s, a[1], r);
    if (card == nullptr)
        return r;
    const std::string& c = a[0];
    long long v = 0;
    if (c == "unplug" && a.size() == 2)
    {
        if (!card->plugged)
            return fail ("no " + a[1] + " card is plugged");
        addEvents (r, *card, card->unplug());
        return r;
    }
    if (c == "event" && a.size() == 3 && number (a[2], -128, 127, v))
    {
        if (!card->plugged)
            return fail ("no " + a[1] + " card is plugged");
        addEvents (r, *card, {static_cast<int8_t> (v)});
        return r;
    }
    if (c == "offer" && a.size() == 3 && a[2] == "none")
    {
        card->offerCode.clear();
        return r;
    }
    if (c == "offer" && (a.size() == 4 || a.size() == 5) && card->family().triggerByte >= 0 && !a[2].empty())
    {
        card->offerCode = a[2];
        card->offerVersion = a[3];
        card->offerText = a.size() == 5 ? a[4] : std::string{};
        return r;
    }
    if (c == "progress" && a.size() == 3 && (a[2] == "fail" || a[2] == "finish"))
    {
        if (card->job == CardState::Job::none)
            return fail ("no upgrade or upload is running on the " + a[1] + " card");
        addEvents (r, *card, card->endJob (a[2] == "fail"));
        return r;
    }
    return fail ("bad arguments for '" + c + "'; see --help");
}

Result endpointCommand (SimState& s, Args a)
{
    const bool disabled = takeFlag (a, "--disabled");
    if (a.size() == 3 && a[1] == "add" && !a[2].empty() && a[2].find ('\n') == std::string::npos)
    {
        s.endpoints.push_back ({a[2], !disabled});
        return {};
    }
    if (a.size() == 3 && a[1] == "remove")
    {
        const auto before = s.endpoints.size();
        s.endpoints.erase (std::remove_if (s.endpoints.begin(), s.endpoints.end(),
                                           [&a] (const SimState::Endpoint& e) { return e.name == a[2]; }),
                           s.endpoints.end());
        return before != s.endpoints.size() ? Result{} : fail ("no endpoint named " + a[2]);
    }
    if (a.size() == 2 && a[1] == "clear")
    {
        s.endpoints.clear();
        return {};
    }
    return fail ("usage: endpoint add NAME [--disabled] | endpoint remove NAME | endpoint clear");
}
} // namespace

SimCommands::Result SimCommands::execute (SimState& state, const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return fail ("no command; see --help");
    const std::string& c = arguments[0];
    if (c == "stop" && arguments.size() == 1)
    {
        Result r;
        r.stop = true;
        return r;
    }
    if (c == "state" && arguments.size() == 1)
    {
        Result r;
        r.output = juce::JSON::toString (StateJson::toVar (state)).toStdString() + "\n";
        return r;
    }
    if (c == "driver")
        return driverCommand (state, arguments);
    if (c == "set" && arguments.size() >= 3 && arguments[1] == "driver")
        return setDriver (state, arguments);
    if (c == "set" && arguments.size() >= 4)
    {
        Result r;
        auto* card = findCard (state, arguments[1], r);
        return card == nullptr ? r : setCard (*card, arguments);
    }
    if (c == "plug")
        return plug (state, arguments);
    if (c == "unplug" || c == "event" || c == "offer" || c == "progress")
        return cardCommand (state, arguments);
    if (c == "endpoint")
        return endpointCommand (state, arguments);
    return fail ("unknown command '" + c + "'; see --help");
}

const char* SimCommands::helpText()
{
    return R"(sorell-cardsim: the card-and-driver simulator of the Sorell panel.

The daemon holds one audio driver and up to one card of each family (tamsel, verin,
verinp, korvo, marrow) and publishes them in the runtime folder ($SORELL_RUNTIME_DIR,
else $XDG_RUNTIME_DIR/sorell, else /tmp/sorell-<uid>). Every other command is a client
of the running daemon.

Daemon
  serve [--load FILE]           run the daemon in the foreground (driver up, no card)
  stop                          stop the daemon; its devices, sockets and endpoints go
State
  state                         print the whole state as JSON
  save FILE                     write the whole state as JSON to FILE (serve --load reads it)
Driver
  driver up | driver down       publish or withdraw the driver (down drops connections)
  driver fail on|off            answer every request with a failure
  driver error WORD             the status error word
  driver delay MS               delay every reply by MS milliseconds; 0 lets held replies go
  set driver FIELD VALUE        first pid rate latency buffer error asio version counter
                                ducking threshold depth speed
  set driver rates R1,R2,...    the rate list (0 is an empty slot; at most 30)
  set driver cell ROW COL VALUE one routing matrix cell (row = destination channel)
Cards
  plug FAMILY [--model TEXT] [--software 1.2.0] [--hardware 1.0.0] [--serial S] [--pid N]
  unplug FAMILY
  event FAMILY CODE             send any event code to the family's libraries
  set FAMILY ui|user|effect INDEX VALUE [--event CODE|none]
                                the card changes a byte itself and reports it
                                (default event: ui 3, user 11, effect 14)
  set korvo word INDEX VALUE [--event CODE|none]
  set verinp key K NAME         custom key K (1..6) name, reported with event 3
  set FAMILY model|software|hardware|serial TEXT
  set FAMILY pid N | pace MS | step N | replug on|off
                                pace and step of upgrade and upload progress; replug:
                                the card re-plugs with the new version after an upgrade
  offer FAMILY CODE VERSION [TEXT]
                                offer a firmware update for an upgrade code
  offer FAMILY none             withdraw the offer
  progress FAMILY fail|finish   end the running upgrade or upload with 2000 or 1000
Audio endpoints
  endpoint add NAME [--disabled] | endpoint remove NAME | endpoint clear

Examples
  sorell-cardsim serve &
  sorell-cardsim plug verinp --model VerinProM --software 1.1.5 --hardware 3.1.1
  sorell-cardsim set driver rate 96000
  sorell-cardsim state
)";
}
