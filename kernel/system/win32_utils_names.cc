#include "kernel/system/win32_utils_names.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/mac_roman.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_files.h"

namespace {

// The length of the UTF-8 sequence that starts with lead (1 for a stray byte).
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

void CStringToNativePString(const char* text, TbxPString out) {
  out[0] = 0;
  if (!text) return;
  const size_t length = std::strlen(text);
  for (size_t i = 0; i < length && out[0] < 255;) {
    size_t n = SequenceLength(static_cast<unsigned char>(text[i]));
    if (i + n > length) n = length - i;
    std::string mac;
    const bool ok = tbx::Utf8ToMacRoman(std::string_view(text + i, n), &mac) && mac.size() == 1;
    out[++out[0]] = ok ? static_cast<unsigned char>(mac[0]) : '?';
    i += n;
  }
}

std::string PStringToNative(TbxConstPString text) {
  return text ? tbx::MacRomanToUtf8(text + 1, text[0]) : std::string();
}

void GetComputerNameP(TbxPString out) {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) name[0] = 0;
  CStringToNativePString(name, out);
}

void GetUserNameP(TbxPString out) {
  const char* user = std::getenv("USER");
  if (!user || !*user) {
    const passwd* entry = ::getpwuid(::geteuid());
    user = entry ? entry->pw_name : "";
  }
  CStringToNativePString(user, out);
}

void GetWindowsFolderP(TbxPString out) { CStringToNativePString("/", out); }

void GetTempFolderP(TbxPString out) {
  const char* dir = std::getenv("TMPDIR");
  struct stat st;
  if (!dir || !*dir || ::stat(dir, &st) != 0 || !S_ISDIR(st.st_mode)) dir = "/tmp";
  CStringToNativePString(dir, out);
}

void GetModulePathP(TbxPString out) { CStringToNativePString(tbx::ProgramPath().c_str(), out); }

void GetModuleNameP(TbxPString out) {
  const std::string path = tbx::ProgramPath();
  const size_t slash = path.rfind('/');
  CStringToNativePString(path.c_str() + (slash == std::string::npos ? 0 : slash + 1), out);
}

void GetIndStringC(char* out, size_t size, int16_t list, int16_t index) {
  if (size == 0) return;
  uint8_t item[256];
  TbxStringListGetItem(item, list, index);
  const std::string native = PStringToNative(item);
  size_t n = std::min(native.size(), size - 1);
  // Never cut inside a character.
  while (n > 0 && n < native.size() && (static_cast<unsigned char>(native[n]) & 0xC0) == 0x80) --n;
  std::memcpy(out, native.data(), n);
  out[n] = 0;
}
