#pragma once

// References that the tests hold the code against, written independently of
// it: the two CRCs from their bitwise definitions, reproducible random
// bytes, and the order in which a drop must collect a folder's files.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "system/file.h"
#include "system/file_queries.h"
#include "system/folder_listing.h"

namespace zk::test {

// CRC-32/ISO-HDLC and CRC-16/MCRF4XX bit by bit: the definitions themselves,
// for short inputs and for checking the byte tables below.
inline std::uint32_t BitCrc32(std::string_view data) {
  std::uint32_t reg = 0xFFFFFFFFu;
  for (unsigned char b : data) {
    reg ^= b;
    for (int k = 0; k < 8; ++k) reg = (reg & 1) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
  }
  return reg ^ 0xFFFFFFFFu;
}

inline std::uint16_t BitCrc16(std::string_view data) {
  std::uint16_t reg = 0xFFFF;
  for (unsigned char b : data) {
    reg ^= b;
    for (int k = 0; k < 8; ++k)
      reg = (reg & 1) ? static_cast<std::uint16_t>((reg >> 1) ^ 0x8408) : reg >> 1;
  }
  return reg;
}

// The same CRCs through byte tables derived from the bitwise step, so that
// megabytes check quickly.
inline std::uint32_t RefCrc32(std::string_view data) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t reg = i;
      for (int k = 0; k < 8; ++k) reg = (reg & 1) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
      t[i] = reg;
    }
    return t;
  }();
  std::uint32_t reg = 0xFFFFFFFFu;
  for (unsigned char b : data) reg = (reg >> 8) ^ table[(reg ^ b) & 0xFF];
  return reg ^ 0xFFFFFFFFu;
}

inline std::uint16_t RefCrc16(std::string_view data) {
  static const std::array<std::uint16_t, 256> table = [] {
    std::array<std::uint16_t, 256> t{};
    for (std::uint16_t i = 0; i < 256; ++i) {
      std::uint16_t reg = i;
      for (int k = 0; k < 8; ++k)
        reg = (reg & 1) ? static_cast<std::uint16_t>((reg >> 1) ^ 0x8408) : reg >> 1;
      t[i] = reg;
    }
    return t;
  }();
  std::uint16_t reg = 0xFFFF;
  for (unsigned char b : data)
    reg = static_cast<std::uint16_t>((reg >> 8) ^ table[(reg ^ b) & 0xFF]);
  return reg;
}

// n bytes that are the same for the same seed on every run.
inline std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// The files of `folder` in the order a drop collects them: depth first,
// each folder's entries by name with the ASCII letters taken as upper case
// and ties in byte order, hidden files included, folders left out, links
// followed only to files.
inline void ExpectedWalk(const std::string& folder, std::vector<std::string>& out) {
  auto listed = ListFolder(folder);
  auto* entries = std::get_if<std::vector<FolderEntry>>(&listed);
  if (entries == nullptr) return;
  const auto key = [](const FolderEntry& e) {
    std::string upper = e.name;
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return std::make_pair(upper, e.name);
  };
  std::sort(entries->begin(), entries->end(),
            [&](const FolderEntry& a, const FolderEntry& b) { return key(a) < key(b); });
  for (const FolderEntry& e : *entries) {
    const std::string child = folder + "/" + e.name;
    if (e.is_folder)
      ExpectedWalk(child, out);
    else if (!e.is_link || FileExists(child))
      out.push_back(child);
  }
}

}  // namespace zk::test
