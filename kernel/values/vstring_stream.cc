// The stream form of every string class.
//
//   field       size                     written when
//   kind        32-bit, 8                the tag is 'VVAL'
//   string kind 32-bit (VStringKind)     the tag is 'VVAL'
//   length      32-bit, characters       always
//   encoding    32-bit (VCharEncoding)   length > 0
//   characters  length + 1 units         length > 0: 16-bit words for UTF-16
//                                        (in the stream's byte order), bytes
//                                        otherwise; the last unit is zero
//
// Example, "Hi" as a VMacText under 'VVAL' in big-endian order:
//   00000008 00000004 00000002 00000000 48 69 00
#include <cstring>

#include "kernel/containers/memory_mgr.h"
#include "kernel/files/vstream.h"
#include "kernel/values/vstring.h"

namespace {

int32_t UnitSizeOf(int32_t encoding) { return encoding == kEncodingUtf16 ? 2 : 1; }

// Reads count units of an encoding into destination.
void ReadUnits(VStream* stream, void* destination, int32_t count, int32_t encoding) {
  if (encoding == kEncodingUtf16) {
    stream->GetWords(static_cast<int16_t*>(destination), &count);
  } else {
    stream->GetData(destination, &count);
  }
}

}  // namespace

int32_t VString::WriteToStream(VStream* stream, uint32_t tag) {
  if (!stream) return kObjNoStreamForm;
  if (tag == kStreamTagValue) {
    stream->PutLong(kValueKindString);
    stream->PutLong(GetStringKind());
  }
  const int32_t length = GetLength();
  stream->PutLong(length);
  if (length > 0) {
    stream->PutLong(GetEncoding());
    void* text = LockText();
    if (IsUnicode()) {
      const int16_t zero = 0;
      stream->PutWords(static_cast<const int16_t*>(text), length);
      stream->PutWords(&zero, 1);
    } else {
      const uint8_t zero = 0;
      stream->PutData(text, length);
      stream->PutData(&zero, 1);
    }
    UnlockText();
  }
  return stream->GetError();
}

int32_t VString::ReadFromStream(VStream* stream, uint32_t) {
  if (!stream) return kObjNoStreamForm;
  const int32_t length = stream->GetLong();
  if (stream->GetError() != 0) return stream->GetError();
  if (length < 1) {
    Clear();
    return kObjEmptyStoredString;
  }
  const int32_t encoding = stream->GetLong();
  if (stream->GetError() != 0) return stream->GetError();

  // The characters must be in the stream: a length beyond what is left is
  // damage, and nothing is allocated for it.
  const int64_t bytes = (int64_t(length) + 1) * UnitSizeOf(encoding);
  const int32_t position = stream->GetPos();
  if (position < 0 || bytes > int64_t(stream->GetSize()) - position) {
    stream->SetError(kFileErrEndOfData);
    return kFileErrEndOfData;
  }

  if (!SetLength(length)) {
    // Too long for this string: the characters are skipped.
    stream->MovePos(int32_t(bytes));
    return kObjStringTooLong;
  }

  if (encoding == GetEncoding()) {
    ReadUnits(stream, LockText(), length + 1, encoding);
    UnlockText();
    SetTerminator();
    return stream->GetError();
  }

  void* block = gMemoryMgr ? gMemoryMgr->NewPtr(int32_t(bytes)) : nullptr;
  if (!block) {
    Clear();
    return stream->GetError();
  }
  ReadUnits(stream, block, length + 1, encoding);
  // Emptied first, so that a stored encoding the string does not take leaves
  // no characters from before.
  MakeEmpty(false);
  if (encoding == kEncodingUtf16) {
    FromUniBlock(static_cast<const UniChar*>(block), 0, length, nullptr);
  } else {
    FromBlock(block, 0, length, encoding, nullptr);
  }
  gMemoryMgr->DisposePtr(block);
  return stream->GetError();
}
