#include "forms/entry/text_buffer_iterator.h"

#include <algorithm>

#include "kernel/intl/intl_converter.h"
#include "kernel/intl/intl_mgr.h"

VTextBufferIterator::VTextBufferIterator(const uint8_t* text, int32_t length, int32_t start,
                                         int32_t language)
    : text_(text), length_(length < 0 ? 0 : length), start_(start), position_(start) {
  if (VIntlMgr* mgr = GetIntlMgr(language)) {
    VIntlConverterData* converter = mgr->GetConverterData();
    if (converter && converter->GetCharWidth() == 2) {
      converter->Retain();
      converter_ = converter;
    }
    mgr->Release();
  }
  UpdateCharState();
}

VTextBufferIterator::~VTextBufferIterator() {
  if (converter_) converter_->Release();
}

void VTextBufferIterator::UpdateCharState() {
  state_ = 0;
  if (!text_ || !converter_ || position_ < 0 || position_ >= length_) return;
  if (converter_->IsLeadByte(text_[position_], false)) state_ = -1;
}

bool VTextBufferIterator::CharIndexOfOffset(int32_t offset, int32_t* index) {
  if (offset < start_ || offset > length_ || start_ < 0) return false;
  position_ = start_;
  int32_t count = 0;
  while (position_ < offset) {
    UpdateCharState();
    // A lead byte cut off by the text's end is a character of its own.
    position_ = std::min(position_ + (state_ == -1 ? 2 : 1), length_);
    ++count;
  }
  UpdateCharState();
  // Past the offset: the offset is the second byte of a character.
  if (position_ != offset) return false;
  *index = count;
  return true;
}

std::string LanguageBytesOfUnits(const std::u16string& units, int32_t language) {
  std::string out;
  VIntlMgr* mgr = GetIntlMgr(language);
  if (!mgr) return out;
  // At most two bytes a unit on the Mac side of a converter.
  std::string bytes(units.size() * 2 + 1, '\0');
  const UniChar* source = reinterpret_cast<const UniChar*>(units.data());
  auto* destination = reinterpret_cast<uint8_t*>(bytes.data());
  const auto* first = destination;
  mgr->UniToMacRoman(&source, &destination, first + bytes.size(), int32_t(units.size()));
  out.assign(reinterpret_cast<const char*>(first), size_t(destination - first));
  mgr->Release();
  return out;
}

bool ByteOffsetsToCharIndexes(const std::u16string& units, int32_t language, int32_t* start,
                              int32_t* end) {
  const std::string bytes = LanguageBytesOfUnits(units, language);
  VTextBufferIterator it(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), 0,
                         language);
  int32_t first = 0, last = 0;
  if (!it.CharIndexOfOffset(*start, &first) || !it.CharIndexOfOffset(*end, &last)) return false;
  *start = first;
  *end = last;
  return true;
}
