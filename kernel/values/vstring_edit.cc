// Editing and searching strings.  Positions are 1-based.
#include <cstring>

#include "kernel/intl/intl_mgr.h"
#include "kernel/values/vstring.h"
#include "kernel/values/vstring_int.h"

using vstr::ConvertedText;
using vstr::TextLock;
using vstr::UniView;

namespace {

// Moves count units of the string's text from one unit offset to another.
void MoveUnits(VString& s, int32_t from, int32_t to, int32_t count) {
  if (count <= 0 || from == to) return;
  const int32_t unit = s.GetCharSize();
  auto* p = static_cast<uint8_t*>(s.LockText());
  std::memmove(p + size_t(to) * unit, p + size_t(from) * unit, size_t(count) * unit);
  s.UnlockText();
}

void CopyUnitsIn(VString& s, int32_t at, const void* units, int32_t count) {
  if (count <= 0) return;
  const int32_t unit = s.GetCharSize();
  auto* p = static_cast<uint8_t*>(s.LockText());
  std::memcpy(p + size_t(at) * unit, units, size_t(count) * unit);
  s.UnlockText();
}

// Inserts count units of the string's own encoding before position (1-based,
// already clamped to 1..length + 1).  With L the length, K the count, M the
// capacity and P the position, the former tail keeps L - (P - 1) characters,
// or M - K - (P - 1) when L + K exceeds M; when the inserted text alone does
// not fit in the room after P it is cut to that room and no tail stays.
void InsertUnits(VString& s, const void* units, int32_t count, int32_t position) {
  if (count <= 0) return;
  const int32_t length = s.GetLength();
  const int32_t head = position - 1;
  const int64_t room = int64_t(s.GetCapacity()) - head;
  int32_t tail = length - head;
  if (count >= room) {
    count = int32_t(room);
    tail = 0;
  } else if (int64_t(length) + count > s.GetCapacity()) {
    tail = int32_t(room - count);
  }
  if (count <= 0) return;
  const int32_t newLength = head + count + tail;
  if (newLength >= length) {
    if (!s.SetLength(newLength)) return;
    MoveUnits(s, head, head + count, tail);
  } else {
    MoveUnits(s, head, head + count, tail);
    if (!s.SetLength(newLength)) return;
  }
  CopyUnitsIn(s, head, units, count);
}

}  // namespace

void VString::KeepSubString(int32_t start, int32_t count) {
  const int32_t length = GetLength();
  if (start > length) {
    Clear();
    return;
  }
  if (start < 1) start = 1;
  if (count < 0) count = 0;
  if (count > length - start + 1) count = length - start + 1;
  MoveUnits(*this, start - 1, 0, count);
  SetLength(count);
}

void VString::Insert(const VString& other, int32_t position) {
  const int32_t length = GetLength();
  if (position < 1) position = 1;
  if (position > length + 1) position = length + 1;
  if (&other == this) {  // the text must not stay locked while this one grows
    const VText copy(other);
    Insert(copy, position);
    return;
  }
  const TextLock lock(other);
  const VIntlMgr* cv = other.IsUnicode() ? GetGlobalIntlMgr() : vstr::InputConverter(*this);
  const ConvertedText text(lock.data(), other.GetLength(), other.GetEncoding(), GetEncoding(), cv);
  if (text.ok()) InsertUnits(*this, text.data(), text.count(), position);
}

void VString::InsertUniChar(UniChar unit, int32_t position) {
  const int32_t length = GetLength();
  if (position < 1 || position > length + 1 || length >= capacity_) return;
  const ConvertedText text(&unit, 1, kEncodingUtf16, GetEncoding(), GetGlobalIntlMgr());
  if (text.ok()) InsertUnits(*this, text.data(), text.count(), position);
}

void VString::Replace(const VString& other, int32_t start, int32_t count) {
  if (start < 1 || start > GetLength()) return;
  if (&other == this) {
    VText copy(other);
    Replace(copy, start, count);
    return;
  }
  Remove(start, count);
  Insert(other, start);
}

void VString::Remove(int32_t start, int32_t count) {
  const int32_t length = GetLength();
  if (start < 1 || start > length || count <= 0) return;
  if (count > length - start + 1) count = length - start + 1;
  MoveUnits(*this, start - 1 + count, start - 1, length - (start - 1 + count));
  SetLength(length - count);
}

int32_t VString::Find(const VString& other, int32_t start, bool exact) const {
  if (start < 1) start = 1;
  const int32_t length = GetLength();
  if (start > length) return 0;
  if (IsNull() != other.IsNull()) return 0;  // a null text equals no candidate
  const UniView self(*this);
  const UniView needle(other);
  if (!self.ok() || !needle.ok()) return 0;
  const int32_t last = self.length() - needle.length() + 1;
  const VIntlMgr* mgr = GetGlobalIntlMgr();
  for (int32_t p = start; p <= last; ++p) {
    if (mgr->CompareUniUnits(self.units() + p - 1, needle.length(), needle.units(), needle.length(),
                             exact) == 0)
      return p;
  }
  return 0;
}

bool VString::BeginsWith(const VString& other, bool exact) const {
  return Find(other, 1, exact) == 1;
}

bool VString::EndsWith(const VString& other, bool exact) const {
  const int32_t otherLength = other.GetLength();
  if (otherLength == 0) return true;
  const int32_t at = GetLength() - otherLength + 1;
  if (at < 1) return false;
  return Find(other, at, exact) == at;
}

int32_t VString::FindUniChar(UniChar unit, int32_t start, bool backwards) const {
  const int32_t length = GetLength();
  if (backwards) {
    if (start > length) start = length;
    for (int32_t p = start; p >= 1; --p)
      if (GetUniChar(p) == unit) return p;
    return 0;
  }
  if (start < 1) start = 1;
  if (IsUnicode()) {
    const TextLock lock(*this);
    for (int32_t p = start; p <= length; ++p)
      if (lock.units()[p - 1] == unit) return p;
    return 0;
  }
  for (int32_t p = start; p <= length; ++p)
    if (GetUniChar(p) == unit) return p;
  return 0;
}

UniChar VString::GetUniChar(int32_t position) const {
  if (position < 1 || position > GetLength()) return 0;
  const TextLock lock(*this);
  if (IsUnicode()) return lock.units()[position - 1];
  const uint8_t byte = lock.bytes()[position - 1];
  const VIntlMgr* mgr = GetGlobalIntlMgr();
  return IsMacRoman() ? mgr->TranslateChar(byte) : mgr->TranslateAnsiChar(byte);
}

void VString::SetUniChar(int32_t position, UniChar unit) {
  if (position < 1 || position > GetLength()) return;
  void* p = LockText();
  if (IsUnicode()) {
    static_cast<UniChar*>(p)[position - 1] = unit;
  } else {
    // The first byte of the character's form (CR for a line separator in ANSI).
    uint8_t bytes[2] = {0, 0};
    const UniChar* s = &unit;
    uint8_t* d = bytes;
    const VIntlMgr* mgr = GetGlobalIntlMgr();
    if (IsMacRoman()) {
      mgr->UniToMacRoman(&s, &d, bytes + 2, 1);
    } else {
      mgr->UniToAnsi(&s, &d, bytes + 2, 1);
    }
    static_cast<uint8_t*>(p)[position - 1] = bytes[0];
  }
  UnlockText();
}

void VString::ReplaceAll(const VString& find, const VString& replacement, int32_t start,
                         int32_t count) {
  const int32_t findLength = find.GetLength();
  const int32_t replacementLength = replacement.GetLength();
  for (int32_t done = 0; done < count; ++done) {
    if (GetLength() < start) return;
    const int32_t at = Find(find, start, false);
    if (at == 0) return;
    Remove(at, findLength);
    Insert(replacement, at);
    start = at + replacementLength;
  }
}

void VString::RemoveExtension() {
  const int32_t length = GetLength();
  const int32_t dot = FindUniChar('.', length, true);
  if (dot > 0) Remove(dot, length - dot + 1);
}

void VString::FormatArgs(std::initializer_list<VFormatArg> args) {
  FormatArgs(args.begin(), int32_t(args.size()));
}

void VString::FormatArgs(const VFormatArg* args, int32_t count) {
  int32_t next = 0;
  const auto take = [&]() -> const VFormatArg* { return next < count ? &args[next++] : nullptr; };
  int32_t p = 1;
  while (p < GetLength()) {  // a "%" at the last position ends the scan
    if (GetUniChar(p) != '%') {
      ++p;
      continue;
    }
    const UniChar letter = GetUniChar(p + 1);
    if (letter == '%') {  // stays, takes no argument
      p += 2;
      continue;
    }
    const VFormatArg* arg = take();
    if (letter == 'S' || letter == 'd' || letter == 's') {
      VText text;
      if (arg && letter == 'S' && arg->kind == VFormatArg::kString && arg->string) {
        text.AssignString(*arg->string);
      } else if (arg && letter == 'd' && arg->kind == VFormatArg::kNumber) {
        text.FromLongFormatted(arg->number, 0);
      } else if (arg && letter == 's' && arg->kind == VFormatArg::kMacCString) {
        text.FromMacCString(arg->text);
      }
      Remove(p, 2);
      Insert(text, p);
      p += text.GetLength();
      continue;
    }
    p += 2;  // any other character: the argument is dropped, the text stays
  }
}
