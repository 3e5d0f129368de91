// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetNotices.h"

#include "presets/PresetFileReader.h"

// Builds the Chinese message texts for preset store outcomes from the results the store hands
// back, keeping no state and touching no files. The caller picks the method that matches the
// outcome; the methods do not check that it does.
std::string PresetNotices::outOfRange (const PresetStore::SaveResult& refused)
{
    // Meaningful for a result of kind outOfRange; otherwise the index is still its default 0 and
    // the text would name the first parameter.
    const auto& parameter = EffectParameters::all()[refused.parameter];
    return "效果没有保存：参数 " + std::string (parameter.namedKey) + " (" + std::string (parameter.numberedKey) +
           ") 的值 " + std::to_string (refused.value) + " 不在 " + std::to_string (parameter.minimum) + " 到 " +
           std::to_string (parameter.maximum) + " 之间。";
}

std::string PresetNotices::setAside (const PresetStore::SaveFileLoad& load)
{
    const auto aside = load.setAside.filename().string();
    // The counted texts need presets on both sides: 2 unreadable and 5 kept goes on to them, while
    // 3 unreadable and 0 kept gets this general one.
    if (load.unreadable == 0 || load.kept == 0)
        return "效果保存文件无法完整读取，已改名为 " + aside + " 保留在原文件夹中；之后保存的效果写入新的保存文件。";
    const auto counts = "效果保存文件中有 " + std::to_string (load.unreadable) + " 个效果无法读取，原文件已改名为 " +
                        aside + " 保留在原文件夹中；";
    if (load.rewritten)
        return counts + "能读取的 " + std::to_string (load.kept) + " 个效果已写入新的保存文件。";
    return counts + "能读取的 " + std::to_string (load.kept) + " 个效果在列表中，但写入新的保存文件失败。";
}

std::string PresetNotices::keptInPlace (const std::filesystem::path& original)
{
    return "效果保存文件 " + original.string() +
           " 无法完整读取，也无法改名保留；为了不丢失其中的效果，面板不会改写它。";
}

std::string PresetNotices::importTooLarge()
{
    // Whole-number division, so a limit that is not a full number of MB is shown rounded down.
    return "文件太大（超过 " + std::to_string (PresetFileReader::maxFileSize / (1024 * 1024)) +
           " MB），不是效果文件，没有导入。";
}

std::string PresetNotices::importFilledList (const PresetStore::ImportResult& result)
{
    return "已导入 " + std::to_string (result.added) + " 个效果，列表已满（最多 " +
           std::to_string (PresetStore::savedLimit) + " 个），其余 " + std::to_string (result.leftOut) +
           " 个效果没有导入。";
}

std::string PresetNotices::cardLeftDuringImport()
{
    return "声卡已断开连接，效果没有导入。";
}

std::string PresetNotices::cardLeftDuringSave()
{
    return "声卡已断开连接，效果没有保存。";
}
