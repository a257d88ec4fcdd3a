#pragma once

// The options of the file utilities: how much the tail cut removes and how
// dummy files are named.

#include <cstdint>
#include <string>

#include "core/option.h"
#include "system/translate.h"

namespace zk {

// --- the tail cut ---
inline constexpr OptionChoice kCutSizeChoices[] = {
    {"1", "1"},       {"2", "2"},       {"4", "4"},       {"8", "8"},       {"16", "16"},
    {"32", "32"},     {"64", "64"},     {"128", "128"},   {"256", "256"},   {"512", "512"},
    {"1024", "1024"}, {"2048", "2048"}, {"4096", "4096"}, {"8192", "8192"}, {"16384", "16384"},
};

inline constexpr OptionDeclaration kCutSizeOption{
    .flag = "cut-kib",
    .value_name = "KIB",
    .help = TrLater("KiB that cut removes"),
    .choices = kCutSizeChoices,
    .default_value = "256",
    .control = {.kind = OptionControl::Kind::List,
                .rect = {237, 6, 77, 20},
                .label = TrLater("カット"),
                .unit_label = "KB",
                .unit_label_rect = {319, 4, 25, 25},
                .fixed_pitch = true},
};

// The KiB to cut: one of the whole numbers of the list.
std::uint32_t CutSizeKibOf(const OptionValues& options);

// --- dummy files ---
// The unit of the size put into dummy file names.
enum class SizeUnit { Byte, KB, MB };

// How dummy files are named: prefix + file name + " (" + size + ")" +
// extension.
struct DummyNaming {
  std::string prefix;
  std::string extension = ".txt";
  SizeUnit unit = SizeUnit::Byte;
};

inline constexpr OptionDeclaration kDummyPrefixOption{
    .flag = "prefix",
    .value_name = "TEXT",
    .help = TrLater("Text put before dummy file names"),
    .default_value = "",
    .control = {.kind = OptionControl::Kind::TextField,
                .rect = {164, 4, 57, 20},
                .label = TrLater("先頭"),
                .tooltip = TrLater("ダミーファイルの先頭につける文字列")},
};

inline constexpr OptionDeclaration kDummyExtensionOption{
    .flag = "ext",
    .value_name = "TEXT",
    .help = TrLater("Extension of dummy files"),
    .default_value = ".txt",
    .control = {.kind = OptionControl::Kind::TextField,
                .rect = {304, 4, 37, 20},
                .label = TrLater("拡張子"),
                .tooltip = TrLater("拡張子")},
};

inline constexpr OptionChoice kSizeUnitChoices[] = {{"Byte", "Byte"}, {"KB", "KB"}, {"MB", "MB"}};

inline constexpr OptionDeclaration kDummySizeUnitOption{
    .flag = "unit",
    .value_name = "UNIT",
    .help = TrLater("Size unit in dummy file names"),
    .choices = kSizeUnitChoices,
    .default_value = "Byte",
    .control = {.kind = OptionControl::Kind::List,
                .rect = {236, 4, 61, 20},
                .label = TrLater("単位"),
                .tooltip = TrLater("ファイル名に含めるファイルサイズの単位")},
};

DummyNaming DummyNamingOf(const OptionValues& options);

}  // namespace zk
