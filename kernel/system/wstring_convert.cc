// WString conversions from and to 8-bit text (Mac Roman, ANSI) and into a
// memory-manager handle, all through the global international manager.
#include <cstring>

#include "kernel/containers/memory_mgr.h"
#include "kernel/intl/intl_mgr.h"
#include "kernel/system/wstring.h"

namespace {

// Converts length bytes of Mac Roman or ANSI text into at most capacity units
// through the global international manager; answers the units made.
int32_t BytesToUni(const unsigned char* bytes, int32_t length, bool ansi, UniChar* out,
                   int64_t capacity) {
  const VIntlMgr* mgr = GetGlobalIntlMgr();
  const uint8_t* source = bytes;
  UniChar* destination = out;
  if (ansi) {
    mgr->AnsiToUni(&source, &destination, out + capacity, length);
  } else {
    mgr->MacRomanToUni(&source, &destination, out + capacity, length);
  }
  return static_cast<int32_t>(destination - out);
}

// Converts count units into at most capacity bytes of Mac Roman or ANSI text;
// answers the bytes made.  A character whose bytes do not all fit ends the
// text (the manager never writes past the end).
int32_t UniToBytes(const UniChar* units, int32_t count, bool ansi, unsigned char* out,
                   int32_t capacity) {
  const VIntlMgr* mgr = GetGlobalIntlMgr();
  const UniChar* source = units;
  uint8_t* destination = out;
  if (ansi) {
    mgr->UniToAnsi(&source, &destination, out + capacity, count);
  } else {
    mgr->UniToMacRoman(&source, &destination, out + capacity, count);
  }
  return static_cast<int32_t>(destination - out);
}

}  // namespace

// Conversions reserve 2 x length + 40 units: more than any 8-bit text makes.
bool WString::AssignBytes(const unsigned char* bytes, int32_t length, bool ansi) {
  if (!bytes || length <= 0) {
    Clear();
    return true;
  }
  int64_t reserve = 2 * int64_t(length) + 40;
  UniChar* buffer = BufferForReplace(reserve, bytes, length);
  if (!buffer) return false;
  CommitReplace(buffer, BytesToUni(bytes, length, ansi, buffer, reserve));
  return true;
}

WString::WString(const char* ansi) : chars_(EmptyBuffer()) { AssignCString(ansi); }

bool WString::AssignCString(const char* ansi) {
  if (!ansi) {
    Clear();
    return true;
  }
  size_t length = std::strlen(ansi);
  if (length > INT32_MAX / 2) return false;
  return AssignBytes(reinterpret_cast<const unsigned char*>(ansi), static_cast<int32_t>(length),
                     true);
}

bool WString::AssignMacPString(TbxConstPString text) {
  if (!text) {
    Clear();
    return true;
  }
  return AssignBytes(text + 1, text[0], false);
}

bool WString::AssignText(const void* text, int32_t length, VCharEncoding encoding) {
  if (!text || length < 0) length = 0;
  switch (static_cast<int32_t>(encoding)) {
    case 0: return AssignBytes(static_cast<const unsigned char*>(text), length, false);
    case 1: return AssignBytes(static_cast<const unsigned char*>(text), length, true);
    case 2: return AssignUnits(static_cast<const UniChar*>(text), length / 2);
    default: Clear(); return false;
  }
}

int32_t WString::ToMacPString(TbxPString buffer, int32_t size) const {
  if (!buffer || size < 1) return 0;
  int32_t room = size - 1 < 255 ? size - 1 : 255;
  int32_t made = UniToBytes(chars_, GetLength(), false, buffer + 1, room);
  buffer[0] = static_cast<unsigned char>(made);
  return made;
}

void WString::ToAnsiCString(char* buffer, int32_t size) const {
  if (!buffer || size < 1) return;
  int32_t made =
      UniToBytes(chars_, GetLength(), true, reinterpret_cast<unsigned char*>(buffer), size - 1);
  buffer[made] = 0;
}

TbxHandle WString::ToHandle() const {
  VMemoryMgr* mgr = GetMemoryMgr();
  if (!mgr) return TbxHandle{};
  int32_t length = GetLength();
  TbxHandle h = mgr->NewHandle(length);
  if (!h || length == 0) return h;
  auto* bytes = static_cast<unsigned char*>(mgr->LockHandle(h));
  int32_t made = UniToBytes(chars_, length, false, bytes, length);
  mgr->UnlockHandle(h);
  // Shrinking an unlocked handle does not fail.
  if (made < length) mgr->SetHandleSize(h, made);
  return h;
}
