#include "kernel/intl/intl_text_iterator.h"

#include "kernel/intl/intl_mgr.h"

VIntlCharIterator::VIntlCharIterator(const VIntlMgr& mgr, const uint8_t* start, int32_t length,
                                     bool ansi)
    : mgr_(mgr), start_(start), length_(length < 0 ? 0 : length), ansi_(ansi) {}

int32_t VIntlCharIterator::GetCharBytes() const {
  if (AtEnd()) return 0;
  return mgr_.IsLeadByte(start_[offset_], ansi_) && offset_ + 1 < length_ ? 2 : 1;
}

bool VIntlCharIterator::Next() {
  if (AtEnd()) return false;
  offset_ += GetCharBytes();
  return true;
}

bool VIntlCharIterator::ByteOffsetToCharIndex(int32_t byteOffset, int32_t* index) const {
  if (byteOffset < 0 || byteOffset > length_) return false;
  if (!mgr_.IsDoubleByte()) {
    *index = byteOffset;
    return true;
  }
  VIntlCharIterator walk(mgr_, start_, length_, ansi_);
  int32_t count = 0;
  while (!walk.AtEnd() && walk.GetOffset() + walk.GetCharBytes() <= byteOffset) {
    walk.Next();
    ++count;
  }
  *index = count;
  return true;
}
