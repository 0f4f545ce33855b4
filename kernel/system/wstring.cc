// Buffers, copy on write, edits, searches and parts of WString.  The
// conversions to and from 8-bit text are in wstring_convert.cc.
#include "kernel/system/wstring.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kernel/containers/memory_mgr.h"
#include "platform/tbx_memory.h"

// The head of every buffer; the characters follow it at byte 12.
struct WString::Header {
  int32_t refCount;
  int32_t length;
  int32_t capacity;
};
static_assert(sizeof(WString::Header) == 12);

namespace {

// The static empty buffer: length 0, capacity 0, count 0 (never counted).  It
// is const, so a stray write into it faults instead of changing every empty
// string.
struct EmptyBlock {
  WString::Header header;
  UniChar terminator;
};
static_assert(offsetof(EmptyBlock, terminator) == 12);
constexpr EmptyBlock kEmptyBlock = {{0, 0, 0}, 0};

UniChar* EmptyChars() { return const_cast<UniChar*>(&kEmptyBlock.terminator); }

constexpr int64_t kHeaderBytes = sizeof(WString::Header);

// Capacity of a new buffer for n > 0 characters, and the characters its block
// holds: one more than the capacity (the terminator) up to 511, two more from
// 512 on, where the capacity is n * 12 / 10 - 1.
int64_t CapacityFor(int64_t n) {
  if (n < 64) return 64;
  if (n < 128) return 128;
  if (n < 256) return 256;
  if (n < 512) return 512;
  return n * 12 / 10 - 1;
}
int64_t BlockBytesFor(int64_t n) {
  int64_t capacity = CapacityFor(n);
  int64_t units = n < 512 ? capacity + 1 : capacity + 2;
  return kHeaderBytes + units * 2;
}

// The blocks are fixed blocks of the global memory manager; without one no
// block can be had.
void* NewBlock(int64_t bytes) {
  VMemoryMgr* mgr = GetMemoryMgr();
  if (!mgr || bytes > INT32_MAX) return nullptr;
  return mgr->NewPtr(static_cast<int32_t>(bytes));
}
// A string that outlives the manager still gives its block back to the
// platform layer the manager took it from.
void DisposeBlock(void* block) {
  if (VMemoryMgr* mgr = GetMemoryMgr()) {
    mgr->DisposePtr(block);
  } else {
    TbxPtrDispose(block);
  }
}

size_t UnitBytes(int64_t units) { return static_cast<size_t>(units) * sizeof(UniChar); }

// Units of a zero-terminated text, or -1 when it is longer than any buffer.
int64_t UnitCount(const UniChar* text) {
  int64_t n = 0;
  while (text[n] != 0) {
    if (++n > INT32_MAX) return -1;
  }
  return n;
}

// True when the bytes [p, p + bytes) meet the block [begin, end).
bool Meets(const void* p, int64_t bytes, const void* begin, const void* end) {
  if (!p || bytes <= 0) return false;
  auto at = reinterpret_cast<uintptr_t>(p);
  auto lo = reinterpret_cast<uintptr_t>(begin);
  auto hi = reinterpret_cast<uintptr_t>(end);
  return at < hi && at + static_cast<uintptr_t>(bytes) > lo;
}

}  // namespace

// ---- buffers

UniChar* WString::EmptyBuffer() { return EmptyChars(); }

WString::Header* WString::HeaderOf(UniChar* chars) {
  return reinterpret_cast<Header*>(reinterpret_cast<char*>(chars) - kHeaderBytes);
}

bool WString::OwnsBuffer() const { return chars_ != EmptyChars() && GetHeader()->refCount == 1; }

UniChar* WString::NewBuffer(int64_t n) {
  if (n <= 0) return EmptyChars();
  if (n > INT32_MAX) return nullptr;
  void* block = NewBlock(BlockBytesFor(n));
  if (!block) return nullptr;
  auto* header = static_cast<Header*>(block);
  header->refCount = 1;
  header->length = static_cast<int32_t>(n);
  header->capacity = static_cast<int32_t>(CapacityFor(n));
  auto* chars = reinterpret_cast<UniChar*>(static_cast<char*>(block) + kHeaderBytes);
  chars[n] = 0;
  return chars;
}

void WString::ReleaseBuffer(UniChar* chars) {
  if (chars == EmptyChars()) return;
  Header* header = HeaderOf(chars);
  if (header->refCount-- == 1) DisposeBlock(header);
}

bool WString::MakeOwn() {
  if (chars_ == EmptyChars() || GetHeader()->refCount == 1) return true;
  int32_t length = GetLength();
  UniChar* copy = NewBuffer(length);
  if (!copy) return false;
  std::memcpy(copy, chars_, UnitBytes(length));
  ReleaseBuffer(chars_);
  chars_ = copy;
  return true;
}

UniChar* WString::BufferForReplace(int64_t n, const void* source, int64_t sourceBytes) {
  if (OwnsBuffer() && n <= GetHeader()->capacity) {
    const char* block = reinterpret_cast<const char*>(GetHeader());
    const char* end = reinterpret_cast<const char*>(chars_ + GetHeader()->capacity + 1);
    if (!Meets(source, sourceBytes, block, end)) return chars_;
  }
  UniChar* buffer = NewBuffer(n);
  return buffer == EmptyChars() ? nullptr : buffer;
}

void WString::CommitReplace(UniChar* buffer, int32_t length) {
  HeaderOf(buffer)->length = length;
  buffer[length] = 0;
  if (buffer != chars_) {
    ReleaseBuffer(chars_);
    chars_ = buffer;
  }
}

// ---- construction and assignment

WString::WString() : chars_(EmptyChars()) {}

WString::WString(const UniChar* text) : chars_(EmptyChars()) { AssignUniCString(text); }

WString::WString(const WString& other) : chars_(other.chars_) {
  if (chars_ != EmptyChars()) ++GetHeader()->refCount;
}

WString::~WString() { ReleaseBuffer(chars_); }

WString& WString::operator=(const WString& other) {
  Assign(other);
  return *this;
}

void WString::Assign(const WString& other) {
  if (other.chars_ == chars_) return;
  // Counting first keeps the buffer alive should other live inside it.
  UniChar* old = chars_;
  chars_ = other.chars_;
  if (chars_ != EmptyChars()) ++GetHeader()->refCount;
  ReleaseBuffer(old);
}

bool WString::AssignUnits(const UniChar* units, int64_t k) {
  if (k <= 0) {
    Clear();
    return true;
  }
  UniChar* buffer = BufferForReplace(k, units, k * 2);
  if (!buffer) return false;
  std::memmove(buffer, units, UnitBytes(k));
  CommitReplace(buffer, static_cast<int32_t>(k));
  return true;
}

bool WString::AssignUniCString(const UniChar* text) {
  if (!text) {
    Clear();
    return true;
  }
  int64_t n = UnitCount(text);
  return n >= 0 && AssignUnits(text, n);
}

bool WString::SetChar(UniChar c) { return AssignUnits(&c, 1); }

void WString::Clear() {
  ReleaseBuffer(chars_);
  chars_ = EmptyChars();
}

// ---- appending

bool WString::AppendUnits(const UniChar* units, int64_t k) {
  if (k <= 0) return true;
  int32_t length = GetLength();
  int64_t total = length + k;
  if (total > INT32_MAX) return false;
  if (OwnsBuffer() && total <= GetHeader()->capacity) {
    // The source ends at or before the terminator when it is this string's own
    // text, so it does not meet the room it is copied into.
    std::memmove(chars_ + length, units, UnitBytes(k));
    GetHeader()->length = static_cast<int32_t>(total);
    chars_[total] = 0;
    return true;
  }
  UniChar* buffer = NewBuffer(total);
  if (!buffer) return false;
  // Both copies read the old buffer, which is given up only afterwards.
  std::memcpy(buffer, chars_, UnitBytes(length));
  std::memcpy(buffer + length, units, UnitBytes(k));
  ReleaseBuffer(chars_);
  chars_ = buffer;
  return true;
}

bool WString::AppendChar(UniChar c) { return AppendUnits(&c, 1); }

bool WString::Append(const WString& other) { return AppendUnits(other.chars_, other.GetLength()); }

bool WString::AppendUniCString(const UniChar* text) {
  if (!text) return true;
  int64_t n = UnitCount(text);
  return n >= 0 && AppendUnits(text, n);
}

bool WString::AppendCString(const char* ansi) {
  if (!ansi || *ansi == 0) return true;
  WString converted;
  if (!converted.AssignCString(ansi)) return false;
  return Append(converted);
}

// ---- removing

bool WString::Remove(int32_t position, int32_t count) {
  if (position < 0) position = 0;
  int32_t length = GetLength();
  if (count <= 0 || position >= length) return true;
  if (!MakeOwn()) return false;
  if (count > length - position) count = length - position;
  // The rest moves down with its terminator.
  std::memmove(chars_ + position, chars_ + position + count,
               UnitBytes(length - position - count + 1));
  GetHeader()->length = length - count;
  return true;
}

// ---- searching

int32_t WString::FindChar(UniChar c) const { return FindCharFrom(c, 0); }

int32_t WString::FindCharFrom(UniChar c, int32_t position) const {
  if (position < 0) position = 0;
  int32_t length = GetLength();
  for (int32_t i = position; i < length; ++i) {
    if (chars_[i] == c) return i;
  }
  return -1;
}

int32_t WString::FindLastChar(UniChar c) const {
  for (int32_t i = GetLength(); i >= 0; --i) {
    if (chars_[i] == c) return i;
  }
  return -1;
}

// ---- parts

WString WString::Part(int32_t start, int32_t count) const {
  if (count <= 0) return WString();
  if (start == 0 && count == GetLength()) return *this;
  UniChar* buffer = NewBuffer(count);
  if (!buffer) return WString();
  std::memcpy(buffer, chars_ + start, UnitBytes(count));
  return WString(buffer);
}

WString WString::Left(int32_t n) const {
  int32_t length = GetLength();
  if (n < 0) n = 0;
  return Part(0, n < length ? n : length);
}

WString WString::Right(int32_t n) const {
  int32_t length = GetLength();
  if (n < 0) n = 0;
  if (n > length) n = length;
  return Part(length - n, n);
}

WString WString::Mid(int32_t start, int32_t count) const {
  int32_t length = GetLength();
  if (start < 0) start = 0;
  if (count < 0) count = 0;
  if (start >= length) return WString();
  if (count > length - start) count = length - start;
  return Part(start, count);
}

// ---- control runs

namespace {
constexpr UniChar kLastRunMark = 4;
// Characters a run begun by mark covers (the mark included).
int64_t RunSize(UniChar mark) { return int64_t(mark) + 2; }
}  // namespace

int32_t WString::SkipControls(int32_t position) const {
  int64_t at = position < 0 ? 0 : position;
  int32_t length = GetLength();
  while (at < length && chars_[at] <= kLastRunMark) at += RunSize(chars_[at]);
  // A run cut short by the end of the text ends there.
  return at < length ? static_cast<int32_t>(at) : length;
}

WString WString::StripControls() const {
  // Counted first, so that the new buffer is sized to what is kept.
  int32_t length = GetLength();
  int64_t kept = 0;
  for (int64_t at = 0; at < length;) {
    if (chars_[at] <= kLastRunMark) {
      at += RunSize(chars_[at]);
    } else {
      ++kept;
      ++at;
    }
  }
  if (kept == length) return *this;
  UniChar* buffer = NewBuffer(kept);
  if (!buffer) return WString();
  int64_t out = 0;
  for (int64_t at = 0; at < length;) {
    if (chars_[at] <= kLastRunMark) {
      at += RunSize(chars_[at]);
    } else {
      buffer[out++] = chars_[at++];
    }
  }
  return WString(buffer);
}

// ---- reading

int32_t WString::GetLength() const { return GetHeader()->length; }

int32_t WString::GetCapacity() const { return GetHeader()->capacity; }

int32_t WString::GetRefCount() const { return GetHeader()->refCount; }

UniChar WString::GetChar(int32_t position) const {
  return position >= 0 && position < GetLength() ? chars_[position] : 0;
}
