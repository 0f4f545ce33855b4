// The stream forms of the scalar values and of the empty value.
//
// Every value writes, in the stream's byte order:
//   [kind, 32-bit]   only when the tag is 'VVAL'; never read back here
//   the value:       boolean  16-bit 0 or 1
//                    word     16-bit
//                    long     32-bit
//                    time     32-bit seconds
//                    real     the stream's real form (8 bytes, or 10 under
//                             stream order 0)
//                    date     year, month, day: three 16-bit values
//                    empty    nothing
// The null flag is not part of the form.  A view without storage writes zeros
// and steps over what it would read.  A read that fails leaves the stored value
// as it was.  The result is the stream's error.
#include "kernel/files/vstream.h"
#include "kernel/values/vvalue.h"

namespace {

// Writes the kind when the tag asks for it.  False when there is no stream.
bool PutKind(VStream* stream, uint32_t tag, VValueKind kind) {
  if (!stream) return false;
  if (tag == kStreamTagValue) stream->PutLong(kind);
  return true;
}

}  // namespace

// ----- Booleans --------------------------------------------------------------

int32_t VBoolInMem::WriteToStream(VStream* stream, uint32_t tag) {
  if (!PutKind(stream, tag, kValueKindBoolean)) return kFileErrNotOpen;
  stream->PutWord(Value() ? 1 : 0);
  return stream->GetError();
}

int32_t VBoolInMem::ReadFromStream(VStream* stream, uint32_t) {
  if (!stream) return kFileErrNotOpen;
  int16_t value = stream->GetWord();
  if (stream->GetError() == 0) Store(value != 0);
  return stream->GetError();
}

// ----- Words -----------------------------------------------------------------

int32_t VWordInMem::WriteToStream(VStream* stream, uint32_t tag) {
  if (!PutKind(stream, tag, kValueKindWord)) return kFileErrNotOpen;
  stream->PutWord(Value());
  return stream->GetError();
}

int32_t VWordInMem::ReadFromStream(VStream* stream, uint32_t) {
  if (!stream) return kFileErrNotOpen;
  if (!storage_) {
    stream->MovePos(2);
    return stream->GetError();
  }
  int16_t value = stream->GetWord();
  if (stream->GetError() == 0) Store(value);
  return stream->GetError();
}

// ----- Longs -----------------------------------------------------------------

int32_t VLongInMem::WriteToStream(VStream* stream, uint32_t tag) {
  if (!PutKind(stream, tag, kValueKindLong)) return kFileErrNotOpen;
  stream->PutLong(Value());
  return stream->GetError();
}

int32_t VLongInMem::ReadFromStream(VStream* stream, uint32_t) {
  if (!stream) return kFileErrNotOpen;
  if (!storage_) {
    stream->MovePos(4);
    return stream->GetError();
  }
  int32_t value = stream->GetLong();
  if (stream->GetError() == 0) Store(value);
  return stream->GetError();
}

// ----- Times -----------------------------------------------------------------

int32_t VHourInMem::WriteToStream(VStream* stream, uint32_t tag) {
  if (!PutKind(stream, tag, kValueKindTime)) return kFileErrNotOpen;
  stream->PutLong(Value());
  return stream->GetError();
}

int32_t VHourInMem::ReadFromStream(VStream* stream, uint32_t) {
  if (!stream) return kFileErrNotOpen;
  if (!storage_) {
    stream->MovePos(4);
    return stream->GetError();
  }
  int32_t value = stream->GetLong();
  if (stream->GetError() == 0) Store(value);
  return stream->GetError();
}

// ----- Reals -----------------------------------------------------------------

int32_t VRealInMem::WriteToStream(VStream* stream, uint32_t tag) {
  if (!PutKind(stream, tag, kValueKindReal)) return kFileErrNotOpen;
  stream->PutReal(Value());
  return stream->GetError();
}

int32_t VRealInMem::ReadFromStream(VStream* stream, uint32_t) {
  if (!stream) return kFileErrNotOpen;
  if (!storage_) {
    // Step over one real as the stream stores it (10 bytes under order 0).
    stream->MovePos(stream->RealSize());
    return stream->GetError();
  }
  double value = stream->GetReal();
  if (stream->GetError() == 0) Store(value);
  return stream->GetError();
}

// ----- Dates -----------------------------------------------------------------

int32_t VDateInMem::WriteToStream(VStream* stream, uint32_t tag) {
  if (!PutKind(stream, tag, kValueKindDate)) return kFileErrNotOpen;
  DateRec date = Value();
  stream->PutWord(date.year);
  stream->PutWord(date.month);
  stream->PutWord(date.day);
  return stream->GetError();
}

int32_t VDateInMem::ReadFromStream(VStream* stream, uint32_t) {
  if (!stream) return kFileErrNotOpen;
  if (!storage_) {
    stream->MovePos(6);
    return stream->GetError();
  }
  DateRec date;
  date.year = stream->GetWord();
  if (stream->GetError() == 0) date.month = stream->GetWord();
  if (stream->GetError() == 0) date.day = stream->GetWord();
  if (stream->GetError() == 0) Store(date);  // as stored, not normalised
  return stream->GetError();
}

// ----- Empty -----------------------------------------------------------------

int32_t VEmpty::WriteToStream(VStream* stream, uint32_t tag) {
  if (!PutKind(stream, tag, kValueKindEmpty)) return kFileErrNotOpen;
  return stream->GetError();
}

int32_t VEmpty::ReadFromStream(VStream* stream, uint32_t) {
  if (!stream) return kFileErrNotOpen;
  return stream->GetError();
}
