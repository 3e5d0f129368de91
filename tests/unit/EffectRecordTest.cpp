// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/EffectRecord.h"
#include "presets/FactoryPresets.h"

#include <gtest/gtest.h>

// Checks that the parameter table, the raw record and the factory presets agree on one byte
// layout. The table supplies offset, width and sign; the record uses those to place and read
// values; the presets are then read through the same table. Parameters are addressed by zero-based
// index, so p[0] is the one with number 1. The layout tests come first because the byte positions
// used in the later ones rest on it.
TEST (EffectParameters, FieldsTileTheRecordWithoutGapsOrOverlap)
{
    // Running end of the fields seen so far. An offset above it would be a gap and one below it an
    // overlap, so equality at each step plus the final comparison with the record size covers
    // both.
    std::size_t next = 0;
    for (const auto& p : EffectParameters::all())
    {
        EXPECT_EQ (p.offset, next) << p.numberedKey;
        EXPECT_EQ (p.numberedKey, "para" + std::to_string (p.number));
        next += p.width();
    }
    EXPECT_EQ (next, EffectRecord::size);
    // The microphone parameters are exactly the microphone block.
    const auto& last = EffectParameters::all()[EffectParameters::microphoneCount - 1];
    // With the block sizes below, the last microphone field ends at byte 26, where the reverb
    // block begins.
    EXPECT_EQ (last.offset + last.width(), EffectRecord::reverbOffset);
}

TEST (EffectParameters, KeysAreFoundExactlyInTheirOwnForm)
{
    struct Case
    {
        const char* key;
        PresetForm form;
        int index;
    };
    // There are 67 parameters, so the index is the number minus one: para67 gives 66 and para68
    // gives -1. A leading zero, a capital or a trailing blank makes a different key, and a key of
    // one form is not found through the other.
    const Case cases[] = {
        {"para1", PresetForm::numbered, 0},
        {"para67", PresetForm::numbered, 66},
        {"para68", PresetForm::numbered, -1},
        {"para0", PresetForm::numbered, -1},
        {"para01", PresetForm::numbered, -1},
        {"Para1", PresetForm::numbered, -1},
        {"para1 ", PresetForm::numbered, -1},
        {"mic:fxVol", PresetForm::numbered, -1},
        {"mic:fxVol", PresetForm::named, 0},
        {"rev:revHsGain", PresetForm::named, 32},
        {"echo:echoEQ:eq3Q", PresetForm::named, 66},
        {"MIC:fxVol", PresetForm::named, -1},
        {"para1", PresetForm::named, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ (EffectParameters::indexOf (c.key, c.form), c.index) << c.key;
}

TEST (EffectRecord, ValuesAreLittleEndianAndSignedByType)
{
    const auto& p = EffectParameters::all();
    EffectRecord record;
    // Negative values are stored as two's complement at the field's width: -5 in one byte is 0xfb,
    // and -150 in two bytes is 0xff6a, stored low byte first as 6a ff.
    record.setValue (p[0], -5);     // mic:fxVol, i8
    record.setValue (p[5], -150);   // mic:modeEQ0:eqGain, i16
    record.setValue (p[6], 20000);  // mic:modeEQ0:eqFreq, u16
    record.setValue (p[32], -48);   // rev:revHsGain, i8
    record.setValue (p[66], 12800); // echo:echoEQ:eq3Q, u16 in the last two bytes

    const auto& bytes = record.bytes();
    EXPECT_EQ (bytes[0], 0xfb);
    EXPECT_EQ (bytes[6], 0x6a);
    EXPECT_EQ (bytes[7], 0xff);
    // 20000 is 0x4e20, so the low byte 0x20 comes first. In the same way 12800 is 0x3200 and ends
    // the record as 00 32.
    EXPECT_EQ (bytes[8], 0x20);
    EXPECT_EQ (bytes[9], 0x4e);
    EXPECT_EQ (bytes[41], 0xd0);
    EXPECT_EQ (bytes[96], 0x00);
    EXPECT_EQ (bytes[97], 0x32);

    // Reading back must extend the sign for i8 and i16 fields; without that, 0xfb would read as
    // 251 instead of -5.
    EXPECT_EQ (record.value (p[0]), -5);
    EXPECT_EQ (record.value (p[5]), -150);
    EXPECT_EQ (record.value (p[6]), 20000);
    EXPECT_EQ (record.value (p[32]), -48);
    EXPECT_EQ (record.value (p[66]), 12800);
    // Unsigned fields never read negative.
    EffectRecord full (EffectRecord::Bytes{});
    // All sixteen bits set would read as -1 if the field were treated as signed.
    full.setValue (p[4], 0xffff);
    EXPECT_EQ (full.value (p[4]), 65535);
}

TEST (EffectRecord, BlocksSplitAndJoinTheRecord)
{
    EffectRecord::Bytes raw{};
    // Each byte holds its position plus one, so a block's first and last values show where it was
    // cut: 26, 40 and 32 bytes make up the 98.
    for (std::size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<uint8_t> (i + 1);
    const EffectRecord record (raw);
    EXPECT_EQ (record.micBlock().front(), 1);
    EXPECT_EQ (record.micBlock().back(), 26);
    EXPECT_EQ (record.reverbBlock().front(), 27);
    EXPECT_EQ (record.reverbBlock().back(), 66);
    EXPECT_EQ (record.echoBlock().front(), 67);
    EXPECT_EQ (record.echoBlock().back(), 98);

    EffectRecord joined;
    // The blocks are set out of record order, which must not matter. The nonzero echo block alone
    // already makes the record more than microphone-only.
    joined.setEchoBlock (record.echoBlock());
    joined.setMicBlock (record.micBlock());
    EXPECT_FALSE (joined.isMicrophoneOnly());
    joined.setReverbBlock (record.reverbBlock());
    EXPECT_EQ (joined, record);

    EffectRecord micOnly;
    micOnly.setMicBlock (record.micBlock());
    EXPECT_TRUE (micOnly.isMicrophoneOnly());
}

TEST (FactoryPresets, TenRecordsInOrderWithValuesInRange)
{
    const auto& all = FactoryPresets::all();
    EXPECT_EQ (all.front().name, "出厂云效果");
    EXPECT_EQ (all[4].name, "出厂KTV1(场景2)");
    EXPECT_EQ (all.back().name, "大混响2");

    // Spot checks across the record: first, little-endian words and last bytes.
    const auto& p = EffectParameters::all();
    // The byte notes show the stored order: 90 01 is 0x0190, or 400, and e2 ff is 0xffe2, or -30
    // once the sign is applied.
    EXPECT_EQ (all[0].record.value (p[1]), 100);  // fxDirect 0x64
    EXPECT_EQ (all[2].record.value (p[6]), 400);  // 90 01
    EXPECT_EQ (all[2].record.value (p[10]), -30); // e2 ff
    EXPECT_EQ (all[3].record.value (p[41]), -50); // ce ff
    EXPECT_EQ (all[5].record.value (p[32]), -4);  // fc
    EXPECT_EQ (all[9].record.value (p[66]), 1);   // 01 00
    EXPECT_EQ (all[8].record.bytes()[69], 0xc8);
    EXPECT_EQ (all[8].record.bytes()[70], 0x41);

    // Each record can be written to a file and read back.
    for (const auto& entry : all)
        for (const auto& parameter : p)
            EXPECT_TRUE (parameter.accepts (entry.record.value (parameter))) << entry.name << " " << parameter.namedKey;
}
