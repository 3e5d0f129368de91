// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CardFamily.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The memory and behaviour of one simulated card of a family: its blocks as the device
// library reads and sends them, its firmware update offer and the progress of an upgrade or
// an effect upload. Texts are kept in UTF-8 and handed to the library side in GBK.
class CardState
{
public:
    using Record = std::array<uint8_t, 98>;

    struct Outcome
    {
        bool ok = false;
        std::vector<uint8_t> bytes;
        std::vector<int8_t> events;
    };

    explicit CardState (const CardFamily& family);

    const CardFamily& family() const { return *familyInfo; }

    // Answers one library request (see SimWire::CardOp); nowMs paces a started job.
    Outcome handle (uint32_t op, const std::vector<uint8_t>& request, int64_t nowMs);

    std::vector<int8_t> plug();
    std::vector<int8_t> unplug();
    // What a library that connects while the card is plugged is told.
    std::vector<int8_t> presentEvents() const;

    // Advances a running upgrade or upload; returns the events due by nowMs.
    std::vector<int8_t> step (int64_t nowMs);
    // When the next step is due, or -1 when no job runs.
    int64_t nextDue() const { return job == Job::none ? -1 : nextStepMs; }
    // Ends the running job with status 2000 (error) or 1000 (done).
    std::vector<int8_t> endJob (bool failed);

    void setKeyName (int key, const std::string& utf8Name);
    std::string keyName (int key) const;

    std::array<uint8_t, 250> deviceInfo() const;
    std::array<uint8_t, 512> korvoInfo() const;

    enum class Job
    {
        none,
        upgrade,
        upload
    };

    bool plugged = false;
    std::string model, software, hardware, serial;
    int productId = 0;

    std::vector<uint8_t> ui, user;
    Record effect{}, savedEffect{};
    std::array<Record, 5> scenes{};
    std::array<int, 5> sceneRecalls{}, sceneStores{}; // per scene, 0 to 4 as the library numbers them
    std::array<uint8_t, 56> korvoSettings{};
    int effectSaves = 0;

    std::string offerCode, offerVersion, offerText; // UTF-8; empty code: no offer
    bool updateFound = false;
    bool replugAfterUpgrade = false;
    int32_t status = 0;
    Job job = Job::none;
    int paceMs = 50;
    int stepSize = 50;
    int64_t nextStepMs = 0;

    int uploadSlot = 0;
    std::string uploadPath; // UTF-8
    int64_t uploadSize = 0;
    std::string uploadSha256;

    std::map<std::string, int> sends; // how often each kind of block was sent

private:
    const CardFamily* familyInfo;

    Outcome store (std::vector<uint8_t>& block, const std::vector<uint8_t>& request, const char* kind);
    Outcome storeEffectPart (size_t offset, size_t size, const std::vector<uint8_t>& request, const char* kind);
    Outcome sendUi (const std::vector<uint8_t>& request, int64_t nowMs);
    Outcome updateInfo() const;
    Outcome checkUpdate (const std::vector<uint8_t>& request);
    Outcome upload (const std::vector<uint8_t>& request, int64_t nowMs);
    Outcome scene (const std::vector<uint8_t>& request);
    std::vector<int8_t> startJob (Job kind, int64_t nowMs);
    std::vector<int8_t> finishUpgrade();
    // True when the trigger byte changed.
    bool setTrigger (uint8_t value);
};
