// Text into and out of strings: the conversion core, the Append, From and To
// operations, comparison and case.
#include <cmath>
#include <cstring>
#include <limits>

#include "kernel/containers/memory_mgr.h"
#include "kernel/intl/intl_mgr.h"
#include "kernel/values/vstring.h"
#include "kernel/values/vstring_int.h"

namespace vstr {

// ----- Scratch blocks -----

bool ScratchBlock::Allocate(int64_t bytes) {
  if (data_ || bytes < 0) return data_ != nullptr;
  if (bytes <= kInlineBytes) {
    data_ = inline_;
    return true;
  }
  if (bytes > std::numeric_limits<int32_t>::max() || !gMemoryMgr) return false;
  heap_ = gMemoryMgr->NewPtr(int32_t(bytes));
  data_ = heap_;
  return data_ != nullptr;
}

ScratchBlock::~ScratchBlock() {
  if (heap_) gMemoryMgr->DisposePtr(heap_);
}

// ----- Conversion core -----

namespace {

int32_t UnitSize(int32_t encoding) { return encoding == kEncodingUtf16 ? 2 : 1; }

// The most target units one source unit can become.
int32_t Growth(int32_t from, int32_t to) {
  if (from == kEncodingUtf16 && to == kEncodingAnsi) return 2;  // U+2028 -> CR LF
  if (from == kEncodingUtf16 && to == kEncodingUtf8) return 3;
  if (to == kEncodingUtf8) return 3;  // through UTF-16
  if (to == kEncodingAnsi) return 2;
  return 1;
}

}  // namespace

ConvertedText::ConvertedText(const void* source, int32_t count, int32_t from, int32_t to,
                             const VIntlMgr* converter, bool copy) {
  if (count < 0) count = 0;
  if (from == to) {
    if (!copy) {
      data_ = source;
      count_ = count;
      ok_ = true;
      return;
    }
    if (!block_.Allocate(int64_t(count) * UnitSize(from) + 2)) return;
    if (count > 0) std::memcpy(block_.data(), source, size_t(count) * UnitSize(from));
    data_ = block_.data();
    count_ = count;
    ok_ = true;
    return;
  }
  ok_ = Convert(source, count, from, to, converter ? converter : GetGlobalIntlMgr());
}

ConvertedText::~ConvertedText() { delete stage_; }

bool ConvertedText::Convert(const void* source, int32_t count, int32_t from, int32_t to,
                            const VIntlMgr* cv) {
  // UTF-8 on either side goes through a UTF-16 stage.
  if ((from == kEncodingUtf8 && to != kEncodingUtf16) ||
      (to == kEncodingUtf8 && from != kEncodingUtf16)) {
    stage_ = new ConvertedText(source, count, from, kEncodingUtf16, cv);
    if (!stage_->ok()) return false;
    source = stage_->data();
    count = stage_->count();
    from = kEncodingUtf16;
  }
  const int64_t capacity = int64_t(count) * Growth(from, to) + 1;
  if (!block_.Allocate(capacity * UnitSize(to))) return false;
  data_ = block_.data();

  if (to == kEncodingUtf16) {
    auto* d = static_cast<UniChar*>(block_.data());
    UniChar* const end = d + capacity;
    if (from == kEncodingUtf8) {
      int32_t produced = 0;
      const bool ok = VIntlMgr::Utf8ToUni(static_cast<const uint8_t*>(source), count, nullptr, d,
                                          int32_t(capacity), &produced);
      count_ = produced;
      return ok;
    }
    const auto* s = static_cast<const uint8_t*>(source);
    const bool ok = from == kEncodingMacRoman ? cv->MacRomanToUni(&s, &d, end, count)
                                              : cv->AnsiToUni(&s, &d, end, count);
    count_ = int32_t(d - static_cast<UniChar*>(block_.data()));
    return ok;
  }

  auto* d = static_cast<uint8_t*>(block_.data());
  const uint8_t* const end = d + capacity;
  if (from == kEncodingUtf16) {
    const auto* s = static_cast<const UniChar*>(source);
    if (to == kEncodingUtf8) {
      int32_t produced = 0;
      VIntlMgr::UniToUtf8(s, count, nullptr, d, int32_t(capacity), &produced);
      count_ = produced;
      return true;
    }
    const bool ok = to == kEncodingMacRoman ? cv->UniToMacRoman(&s, &d, end, count)
                                            : cv->UniToAnsi(&s, &d, end, count);
    count_ = int32_t(d - static_cast<uint8_t*>(block_.data()));
    return ok;
  }
  const auto* s = static_cast<const uint8_t*>(source);
  const bool ok = to == kEncodingMacRoman ? AnsiToMacRoman(&s, &d, end, count)
                                          : MacRomanToAnsi(&s, &d, end, count);
  count_ = int32_t(d - static_cast<uint8_t*>(block_.data()));
  return ok;
}

// ----- Appending -----

void AppendUnits(VString& s, const void* units, int32_t count) {
  const int32_t length = s.GetLength();
  const int64_t room = int64_t(s.GetCapacity()) - length;
  if (count > room) count = int32_t(room);
  if (count <= 0) return;
  if (!s.SetLength(length + count)) return;
  const int32_t unit = s.GetCharSize();
  auto* p = static_cast<uint8_t*>(s.LockText());
  std::memcpy(p + size_t(length) * unit, units, size_t(count) * unit);
  s.UnlockText();
}

void AppendConverted(VString& s, const void* units, int32_t count, int32_t encoding,
                     const VIntlMgr* converter) {
  if (count <= 0) return;
  const ConvertedText text(units, count, encoding, s.GetEncoding(), converter);
  if (text.ok()) AppendUnits(s, text.data(), text.count());
}

int32_t AppendEncoding(const VString& s, int32_t encoding) {
  if (encoding == kEncodingOwn) return s.IsUnicode() ? kEncodingAnsi : s.GetEncoding();
  return encoding;
}

const VIntlMgr* InputConverter(const VString& s) {
  if (s.IsUnicode() && s.GetOwnIntlMgr()) return s.GetOwnIntlMgr();
  return GetGlobalIntlMgr();
}

UniView::UniView(const VString& s)
    : lock_(s),
      converted_(lock_.data(), s.GetLength(), s.GetEncoding(), kEncodingUtf16, GetGlobalIntlMgr()) {
  ok_ = converted_.ok();
  units_ = static_cast<const UniChar*>(converted_.data());
  length_ = converted_.count();
}

int32_t TruncateToLong(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return int32_t(value);
}

}  // namespace vstr

using vstr::AppendConverted;
using vstr::AppendEncoding;
using vstr::AppendUnits;
using vstr::ConvertedText;
using vstr::InputConverter;
using vstr::TextLock;

namespace {

int32_t BoundedCLength(const char* bytes) { return bytes ? CStringLength(bytes) : 0; }

// The byte encoding of an output argument: -1 the string's own (ANSI for
// UTF-16 strings); anything but Mac Roman counts as ANSI.
int32_t OutputByteEncoding(const VString& s, int32_t encoding) {
  if (encoding == kEncodingOwn) encoding = s.IsUnicode() ? kEncodingAnsi : s.GetEncoding();
  return encoding == kEncodingMacRoman ? kEncodingMacRoman : kEncodingAnsi;
}

// The string's text in a byte encoding, at most max bytes, into destination;
// returns the bytes written.  UTF-16 text converts through converter (null:
// the global one).
int32_t WriteBytes(const VString& s, uint8_t* destination, int32_t max, int32_t encoding,
                   const VIntlMgr* converter) {
  if (max <= 0) return 0;
  const TextLock lock(s);
  const int32_t length = s.GetLength();
  if (encoding == s.GetEncoding()) {
    const int32_t n = length < max ? length : max;
    std::memcpy(destination, lock.data(), size_t(n));
    return n;
  }
  uint8_t* d = destination;
  const VIntlMgr* cv = converter ? converter : GetGlobalIntlMgr();
  if (s.IsUnicode()) {
    const UniChar* u = lock.units();
    if (encoding == kEncodingMacRoman) {
      cv->UniToMacRoman(&u, &d, destination + max, length);
    } else {
      cv->UniToAnsi(&u, &d, destination + max, length);
    }
  } else {
    const uint8_t* b = lock.bytes();
    if (encoding == kEncodingMacRoman) {
      AnsiToMacRoman(&b, &d, destination + max, length);
    } else {
      MacRomanToAnsi(&b, &d, destination + max, length);
    }
  }
  return int32_t(d - destination);
}

// The string's text as UTF-16, at most max units, into destination.
int32_t WriteUnits(const VString& s, UniChar* destination, int32_t max, const VIntlMgr* converter) {
  if (max <= 0) return 0;
  const TextLock lock(s);
  const int32_t length = s.GetLength();
  if (s.IsUnicode()) {
    const int32_t n = length < max ? length : max;
    std::memcpy(destination, lock.data(), size_t(n) * 2);
    return n;
  }
  const VIntlMgr* cv = converter ? converter : GetGlobalIntlMgr();
  const uint8_t* b = lock.bytes();
  UniChar* d = destination;
  if (s.IsMacRoman()) {
    cv->MacRomanToUni(&b, &d, destination + max, length);
  } else {
    cv->AnsiToUni(&b, &d, destination + max, length);
  }
  return int32_t(d - destination);
}

}  // namespace

// ----- Blocks in -----

void VString::FromUniBlock(const UniChar* units, int32_t start, int32_t count,
                           VIntlMgr* converter) {
  if (count < 0 || start < 0) return;
  const ConvertedText text(units + start, count, kEncodingUtf16, GetEncoding(),
                           converter ? converter : GetGlobalIntlMgr(), true);
  if (!text.ok()) return;
  MakeEmpty(false);
  AppendUnits(*this, text.data(), text.count());
}

void VString::FromBlock(const void* bytes, int32_t start, int32_t count, int32_t encoding,
                        VIntlMgr* converter) {
  if (count < 0 || start < 0 || (count > 0 && !bytes)) return;
  const auto* source = static_cast<const uint8_t*>(bytes) + start;
  int32_t from = encoding;
  if (IsUnicode()) {
    if (from != kEncodingMacRoman && from != kEncodingAnsi && from != kEncodingUtf8) return;
  } else if (from == kEncodingOwn || from == GetEncoding()) {
    from = GetEncoding();
  } else if (from != kEncodingUtf8) {
    from = IsMacRoman() ? kEncodingAnsi : kEncodingMacRoman;  // the other byte encoding
  }
  // UTF-16 strings convert through the given manager; byte strings always
  // through the global one.
  const VIntlMgr* cv = IsUnicode() && converter ? converter : GetGlobalIntlMgr();
  const ConvertedText text(source, count, from, GetEncoding(), cv, true);
  if (!text.ok()) return;
  MakeEmpty(false);
  AppendUnits(*this, text.data(), text.count());
  SetNull(false);
}

// ----- Appending -----

void VString::AppendUniCString(const UniChar* units) {
  if (!units) return;
  AppendConverted(*this, units, UniStringLength(units), kEncodingUtf16, GetGlobalIntlMgr());
}

void VString::AppendUniPString(const UniChar* units) {
  if (!units) return;
  AppendConverted(*this, units + 1, units[0], kEncodingUtf16, GetGlobalIntlMgr());
}

void VString::AppendPString(const uint8_t* bytes, int32_t encoding) {
  if (!bytes) return;
  AppendConverted(*this, bytes + 1, bytes[0], AppendEncoding(*this, encoding),
                  InputConverter(*this));
}

void VString::AppendCString(const char* bytes, int32_t encoding) {
  if (!bytes) return;
  AppendConverted(*this, bytes, CStringLength(bytes), AppendEncoding(*this, encoding),
                  InputConverter(*this));
}

void VString::AppendChar(uint8_t byte, int32_t encoding) {
  const int32_t from = AppendEncoding(*this, encoding);
  // A single Mac Roman character always goes through the global manager.
  const VIntlMgr* cv = from == kEncodingMacRoman ? GetGlobalIntlMgr() : InputConverter(*this);
  AppendConverted(*this, &byte, 1, from, cv);
}

void VString::AppendUniChar(UniChar unit) {
  AppendConverted(*this, &unit, 1, kEncodingUtf16, GetGlobalIntlMgr());
}

int32_t VString::AppendString(const VString& other) {
  const int32_t length = other.GetLength();
  if (length <= 0) return length;
  if (&other == this) {  // the text must not stay locked while this one grows
    const VText copy(other);
    AppendString(copy);
    return length;
  }
  const TextLock lock(other);
  // Read as the other's text up to its terminator (a zero unit inside the
  // text ends it too).
  int32_t n = 0;
  if (other.IsUnicode()) {
    while (n < length && lock.units()[n] != 0) ++n;
  } else {
    while (n < length && lock.bytes()[n] != 0) ++n;
  }
  const VIntlMgr* cv = other.IsUnicode() ? GetGlobalIntlMgr() : InputConverter(*this);
  const ConvertedText text(lock.data(), n, other.GetEncoding(), GetEncoding(), cv);
  if (text.ok()) AppendUnits(*this, text.data(), text.count());
  return length;
}

void VString::AssignString(const VString& other) {
  if (&other == this) return;
  SetNull(other.IsNull());
  if (other.IsNull()) return;
  MakeEmpty(false);
  AppendString(other);
}

// ----- From: empty, append, not null -----

void VString::FromChar(uint8_t byte, int32_t encoding) {
  MakeEmpty(false);
  AppendChar(byte, encoding);
  SetNull(false);
}

void VString::FromUniChar(UniChar unit) {
  MakeEmpty(false);
  AppendUniChar(unit);
  SetNull(false);
}

void VString::FromUniPString(const UniChar* units) {
  MakeEmpty(false);
  AppendUniPString(units);
  SetNull(false);
}

void VString::FromUniCString(const UniChar* units) {
  MakeEmpty(false);
  AppendUniCString(units);
  SetNull(false);
}

void VString::FromCString(const char* bytes, int32_t encoding) {
  MakeEmpty(false);
  AppendCString(bytes, encoding);
  SetNull(false);
}

void VString::FromPString(const uint8_t* bytes, int32_t encoding) {
  MakeEmpty(false);
  AppendPString(bytes, encoding);
  SetNull(false);
}

void VString::FromMacPString(const uint8_t* bytes) { FromPString(bytes, kEncodingMacRoman); }

void VString::FromMacCString(const char* bytes) {
  MakeEmpty(false);
  AppendCString(bytes, kEncodingMacRoman);
}

void VString::FromAnsiCString(const char* bytes) { FromCString(bytes, kEncodingAnsi); }

// ----- Out -----

void VString::ToPString(uint8_t* buffer, int32_t max, int32_t encoding) const {
  if (!buffer) return;
  if (max > 255) max = 255;
  buffer[0] =
      uint8_t(WriteBytes(*this, buffer + 1, max, OutputByteEncoding(*this, encoding), nullptr));
}

void VString::ToCString(char* buffer, int32_t size, int32_t encoding, VIntlMgr* converter) const {
  if (!buffer || size < 1) return;
  auto* b = reinterpret_cast<uint8_t*>(buffer);
  const int32_t n = WriteBytes(*this, b, size - 1, OutputByteEncoding(*this, encoding), converter);
  b[n] = 0;
}

void VString::ToUniPString(UniChar* buffer, int32_t max) const {
  if (!buffer) return;
  if (max > 65535) max = 65535;
  buffer[0] = UniChar(WriteUnits(*this, buffer + 1, max, nullptr));
}

void VString::ToUniCString(UniChar* buffer, int32_t size) const {
  if (!buffer || size < 1) return;
  buffer[WriteUnits(*this, buffer, size - 1, nullptr)] = 0;
}

int32_t VString::ToUniBuffer(UniChar* buffer, int32_t capacity, VIntlMgr* converter) const {
  if (!buffer) return 0;
  return WriteUnits(*this, buffer, capacity, converter);
}

int32_t VString::ToBlock(void* buffer, int32_t size, int32_t encoding) const {
  if (!buffer || size <= 0) return 0;
  if (encoding == kEncodingOwn) encoding = GetEncoding();
  if (encoding == kEncodingUtf16) {
    return 2 * WriteUnits(*this, static_cast<UniChar*>(buffer), size / 2, nullptr);
  }
  if (encoding != kEncodingUtf8) {
    return WriteBytes(*this, static_cast<uint8_t*>(buffer), size,
                      encoding == kEncodingMacRoman ? kEncodingMacRoman : kEncodingAnsi, nullptr);
  }
  const vstr::UniView uni(*this);
  if (!uni.ok()) return 0;
  int32_t produced = 0;
  VIntlMgr::UniToUtf8(uni.units(), uni.length(), nullptr, static_cast<uint8_t*>(buffer), size,
                      &produced);
  return produced;
}

namespace {

// ToHandle's work: false when the first resize failed.
bool FillHandle(const VString& s, TbxHandle handle, int32_t encoding, bool terminate) {
  if (!handle || !gMemoryMgr) return false;
  if (encoding == kEncodingOwn) encoding = s.GetEncoding();
  const bool wide = encoding == kEncodingUtf16;
  const int64_t room = (3 * int64_t(s.GetLength()) + 10) * (wide ? 2 : 1);
  if (room > std::numeric_limits<int32_t>::max()) return false;
  if (!gMemoryMgr->SetHandleSize(handle, int32_t(room))) return false;
  void* p = gMemoryMgr->LockHandle(handle);
  int32_t bytes = 0;
  if (wide) {
    auto* u = static_cast<UniChar*>(p);
    const int32_t n = WriteUnits(s, u, int32_t(room / 2) - 1, nullptr);
    u[n] = 0;
    bytes = 2 * n + (terminate ? 2 : 0);
  } else {
    auto* b = static_cast<uint8_t*>(p);
    const int32_t n =
        WriteBytes(s, b, int32_t(room) - 1,
                   encoding == kEncodingMacRoman ? kEncodingMacRoman : kEncodingAnsi, nullptr);
    b[n] = 0;
    bytes = n + (terminate ? 1 : 0);
  }
  gMemoryMgr->UnlockHandle(handle);
  gMemoryMgr->SetHandleSize(handle, bytes);
  return true;
}

}  // namespace

void VString::ToHandle(TbxHandle handle, int32_t encoding, bool terminate) const {
  FillHandle(*this, handle, encoding, terminate);
}

TbxHandle VString::NewHandleWithText(int32_t encoding, bool terminate) const {
  if (!gMemoryMgr) return TbxHandle{};
  TbxHandle h = gMemoryMgr->NewHandle(0);
  if (!h) return h;
  if (!FillHandle(*this, h, encoding, terminate)) {
    gMemoryMgr->DisposeHandle(h);
    return TbxHandle{};
  }
  return h;
}

uint32_t VString::ToFourCharCode() const {
  uint8_t bytes[4] = {0, 0, 0, 0};
  WriteBytes(*this, bytes, 4, kEncodingAnsi, nullptr);
  return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
         uint32_t(bytes[3]);
}

// ----- Comparison and case -----

int32_t VString::CompareText(const VString& a, const VString& b, bool exact) {
  const VIntlMgr* mgr = GetGlobalIntlMgr();
  if (a.IsUnicode() && b.IsUnicode()) return mgr->CompareUniText(a, b, exact);
  return mgr->CompareText(a, b, exact);
}

int32_t VString::CompareRaw(const VString& a, const VString& b, bool exact) {
  VIntlMgr* mgr = GetGlobalIntlMgr();
  const bool saved = mgr->IsWildcardEnabled();
  mgr->SetWildcardEnabled(false);
  const int32_t r = CompareText(a, b, exact);
  mgr->SetWildcardEnabled(saved);
  return r;
}

int32_t VString::CompareToCString(const char* bytes, int32_t encoding, bool exact) const {
  if (encoding == kEncodingOwn) encoding = IsUnicode() ? kEncodingAnsi : GetEncoding();
  if (encoding != kEncodingMacRoman) encoding = kEncodingAnsi;
  if (BoundedCLength(bytes) > 254) {
    VText text;
    text.FromCString(bytes, encoding);
    return CompareText(*this, text, exact);
  }
  VStr<255> text;
  text.FromCString(bytes, encoding);
  return CompareText(*this, text, exact);
}

void VString::ConvertCase(int32_t mode) {
  const VIntlMgr* mgr = GetGlobalIntlMgr();
  const auto apply = [&](UniChar* units, int32_t count) {
    if (mode == kCaseUpper) {
      mgr->ToUpper(units, count, 0);
    } else {
      mgr->ConvertCase(units, count, 0);
    }
  };
  const int32_t length = GetLength();
  if (length <= 0) return;
  if (IsUnicode()) {
    apply(static_cast<UniChar*>(LockText()), length);
    UnlockText();
    return;
  }
  vstr::ScratchBlock block((int64_t(length) + 1) * 2);
  if (!block.ok()) return;
  auto* units = static_cast<UniChar*>(block.data());
  const int32_t n = WriteUnits(*this, units, length, nullptr);
  units[n] = 0;
  apply(units, n);
  FromUniCString(units);
}
