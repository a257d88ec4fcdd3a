#include <windows.h>

#include <algorithm>

#include "system/native_access_windows.h"

namespace zk {

namespace {

// The length from which a whole name needs the "\\?\" prefix: the old
// limit, less the room CreateDirectory keeps for an 8.3 name.
constexpr std::size_t kPlainNameLimit = MAX_PATH - 12;

// The name of the folder `handle` as the system spells it now, without
// its "\\?\" prefix (UNC shares as "\\server\share"); empty when it cannot
// tell.
std::wstring FolderNameNow(HANDLE handle) {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return {};
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    name.resize(length + 1);
  }
  if (name.rfind(LR"(\\?\UNC\)", 0) == 0) return L"\\" + name.substr(7);
  if (name.rfind(LR"(\\?\)", 0) == 0) return name.substr(4);
  return name;
}

}  // namespace

std::wstring WideText(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8Text(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

bool IsRootedName(std::string_view name) {
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return true;
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

std::wstring SystemName(const Folder& folder, const std::string& name) {
  std::wstring whole = WideText(name);
  std::replace(whole.begin(), whole.end(), L'/', L'\\');
  if (whole.rfind(LR"(\\?\)", 0) == 0) return whole;  // spelled for the system already
  if (const HANDLE held = NativeAccess::Handle(folder); held != nullptr && !IsRootedName(name)) {
    const std::wstring base = FolderNameNow(held);
    if (!base.empty()) whole = base + L"\\" + whole;
  }
  if (whole.empty()) whole = L".";
  // Resolves "." and "..", the current folder and the current drive as the
  // system would for the plain name, which the prefix turns off.
  std::wstring full(whole.size() + MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFullPathNameW(whole.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return whole;
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length + 1);
  }
  if (full.size() < kPlainNameLimit) return full;
  if (full.rfind(LR"(\\)", 0) == 0) return LR"(\\?\UNC\)" + full.substr(2);
  return LR"(\\?\)" + full;
}

FileId IdOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info = {};
  if (!::GetFileInformationByHandle(handle, &info)) return {};
  return {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace zk
