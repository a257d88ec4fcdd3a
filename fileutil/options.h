#pragma once

// The options of the file utilities: how much the tail cut removes and how
// dummy files are named.

#include <cstdint>
#include <string>

#include "core/option.h"
#include "system/translate.h"

namespace zk {

// --- the tail cut ---
// The KiB to cut: one of the whole numbers of the list.
inline constexpr TypedChoice<std::uint32_t> kCutSizeChoices[] = {
    {"1", "1", 1},          {"2", "2", 2},          {"4", "4", 4},
    {"8", "8", 8},          {"16", "16", 16},       {"32", "32", 32},
    {"64", "64", 64},       {"128", "128", 128},    {"256", "256", 256},
    {"512", "512", 512},    {"1024", "1024", 1024}, {"2048", "2048", 2048},
    {"4096", "4096", 4096}, {"8192", "8192", 8192}, {"16384", "16384", 16384},
};

inline constexpr ListOption<std::uint32_t> kCutSizeOption{
    {.flag = "cut-kib",
     .value_name = "KIB",
     .help = TrLater("KiB that cut removes"),
     .label = TrLater("カット")},
    kCutSizeChoices,
    256,
};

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

inline constexpr TextOption kDummyPrefixOption{
    {.flag = "prefix",
     .value_name = "TEXT",
     .help = TrLater("Text put before dummy file names"),
     .label = TrLater("先頭"),
     .tooltip = TrLater("ダミーファイルの先頭につける文字列")},
    "",
};

inline constexpr TextOption kDummyExtensionOption{
    {.flag = "ext",
     .value_name = "TEXT",
     .help = TrLater("Extension of dummy files"),
     .label = TrLater("拡張子"),
     .tooltip = TrLater("拡張子")},
    ".txt",
};

inline constexpr TypedChoice<SizeUnit> kSizeUnitChoices[] = {
    {"Byte", "Byte", SizeUnit::Byte}, {"KB", "KB", SizeUnit::KB}, {"MB", "MB", SizeUnit::MB}};

inline constexpr ListOption<SizeUnit> kDummySizeUnitOption{
    {.flag = "unit",
     .value_name = "UNIT",
     .help = TrLater("Size unit in dummy file names"),
     .label = TrLater("単位"),
     .tooltip = TrLater("ファイル名に含めるファイルサイズの単位")},
    kSizeUnitChoices,
    SizeUnit::Byte,
};

}  // namespace zk
