// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetNotices.h"

#include "presets/PresetFileReader.h"

std::string PresetNotices::outOfRange (const PresetStore::SaveResult& refused)
{
    const auto& parameter = EffectParameters::all()[refused.parameter];
    return "效果没有保存：参数 " + std::string (parameter.namedKey) + " (" + std::string (parameter.numberedKey) +
           ") 的值 " + std::to_string (refused.value) + " 不在 " + std::to_string (parameter.minimum) + " 到 " +
           std::to_string (parameter.maximum) + " 之间。";
}

std::string PresetNotices::setAside (const std::filesystem::path& aside)
{
    return "效果保存文件无法完整读取，已改名为 " + aside.filename().string() +
           " 保留在原文件夹中；之后保存的效果写入新的保存文件。";
}

std::string PresetNotices::keptInPlace (const std::filesystem::path& original)
{
    return "效果保存文件 " + original.string() +
           " 无法完整读取，也无法改名保留；为了不丢失其中的效果，面板不会改写它。";
}

std::string PresetNotices::importTooLarge()
{
    return "文件太大（超过 " + std::to_string (PresetFileReader::maxFileSize / (1024 * 1024)) +
           " MB），不是效果文件，没有导入。";
}
