// The stream forms of the value arrays.
//
// Every array writes, in the stream's byte order:
//   [kind, 32-bit]     only when the tag is 'VVAL' (100, 101, 102, 104, 106,
//                      107); never read back here
//   count, 32-bit      the element count
//   the elements:
//     boolean  (count + 7) / 8 bytes of packed bits as they stand in memory
//              (element i is bit (i - 1) mod 8 of byte (i - 1) / 8), through
//              the raw DoPutData / DoGetData: never swapped, no progress check
//     word     count 16-bit values
//     long     count 32-bit values
//     real     count reals in the stream's real form (8 bytes, 10 under
//              stream order 0)
//     date     per element day, month, year: 3 x count 16-bit values (the
//              element's memory order, not the year-first order of a single
//              date)
//     string   per element: its string kind (32-bit, 1-6) followed by the
//              string's own form written with tag 0; a missing element is
//              the 32-bit code 'NULL' (0x4E554C4C) alone
// The picture array has no stream form (-2, VObject's own).
//
// Example, big-endian: a boolean array of 9 elements, 1 and 9 set:
//   00 00 00 09  01 01
// a date array holding 25 December 2007:
//   00 00 00 01  00 19 00 0C 07 D7
//
// Reading takes the count, checks that the stream holds at least what that
// many elements take (else 200), resizes the array to it and reads the
// elements in place.  When the array cannot be resized the read fails with
// the memory manager's code and the array keeps its former count and
// elements.  A read string element replaces the one held there by a new
// string of the stored kind (1-6: VStr<255>, VText, VMacStr<255>, VMacText,
// VAnsiStr<255>, VAnsiText); any other kind leaves the element missing.
#include "kernel/containers/memory_mgr.h"
#include "kernel/files/vstream.h"
#include "kernel/values/varray_value.h"
#include "kernel/values/vstring.h"

namespace {
constexpr int32_t kMissingElementCode = 0x4E554C4C;  // 'NULL'
}  // namespace

// ----- Shared head -----------------------------------------------------------

bool VArrayValue::WriteCount(VStream* stream, uint32_t tag) {
  if (!stream) return false;
  if (tag == kStreamTagValue) stream->PutLong(GetValueKind());
  stream->PutLong(count_);
  return true;
}

int32_t VArrayValue::ReadCount(VStream* stream, int32_t bytesPerElement) {
  const int32_t stored = stream->GetLong();
  if (stream->GetError() != 0) return stream->GetError();
  const int64_t count = stored < 0 ? 0 : stored;
  // The count comes from outside: the elements must be there before the
  // array grows for them.
  const int64_t needed = bytesPerElement == 0 ? (count + 7) / 8 : count * bytesPerElement;
  const int32_t position = stream->GetPos();
  const int64_t left = position < 0 ? 0 : int64_t(stream->GetSize()) - position;
  if (needed > left) {
    stream->SetError(kFileErrEndOfData);
    return kFileErrEndOfData;
  }
  if (!SetCount(int32_t(count), false)) {
    // The elements stay unread, so the stream is no longer in step with the
    // form: later transfers are stopped too.
    int32_t code = GetMemoryMgr()->GetStatus();
    if (code == 0) code = kMemFullErr;
    stream->SetError(kFileErrMemory);
    return code;
  }
  return 0;
}

// ----- Booleans --------------------------------------------------------------

int32_t VArrayBoolean::WriteToStream(VStream* stream, uint32_t tag) {
  if (!WriteCount(stream, tag)) return kFileErrNotOpen;
  const int32_t bytes = (GetCount() + 7) / 8;
  if (bytes > 0 && stream->GetError() == 0) {
    const uint8_t* data = Lock();
    const int16_t result = data ? stream->DoPutData(data, bytes) : int16_t(kFileErrCannotLock);
    Unlock();
    if (result != 0) return result;
  }
  return stream->GetError();
}

int32_t VArrayBoolean::ReadFromStream(VStream* stream, uint32_t) {
  if (!stream) return kFileErrNotOpen;
  if (const int32_t result = ReadCount(stream, 0)) return result;
  int32_t bytes = (GetCount() + 7) / 8;
  if (bytes > 0) {
    uint8_t* data = Lock();
    const int16_t result = data ? stream->DoGetData(data, &bytes) : int16_t(kFileErrCannotLock);
    Unlock();
    if (result != 0) return result;
  }
  return stream->GetError();
}

// ----- Words, longs, reals, dates --------------------------------------------

int32_t VArrayWord::WriteToStream(VStream* stream, uint32_t tag) {
  if (!WriteCount(stream, tag)) return kFileErrNotOpen;
  if (GetCount() > 0) {
    stream->PutWords(reinterpret_cast<const int16_t*>(Lock()), GetCount());
    Unlock();
  }
  return stream->GetError();
}

int32_t VArrayWord::ReadFromStream(VStream* stream, uint32_t) {
  if (!stream) return kFileErrNotOpen;
  if (const int32_t result = ReadCount(stream, 2)) return result;
  int32_t count = GetCount();
  if (count > 0) {
    stream->GetWords(reinterpret_cast<int16_t*>(Lock()), &count);
    Unlock();
  }
  return stream->GetError();
}

int32_t VArrayLong::WriteToStream(VStream* stream, uint32_t tag) {
  if (!WriteCount(stream, tag)) return kFileErrNotOpen;
  if (GetCount() > 0) {
    stream->PutLongs(reinterpret_cast<const int32_t*>(Lock()), GetCount());
    Unlock();
  }
  return stream->GetError();
}

int32_t VArrayLong::ReadFromStream(VStream* stream, uint32_t) {
  if (!stream) return kFileErrNotOpen;
  if (const int32_t result = ReadCount(stream, 4)) return result;
  int32_t count = GetCount();
  if (count > 0) {
    stream->GetLongs(reinterpret_cast<int32_t*>(Lock()), &count);
    Unlock();
  }
  return stream->GetError();
}

int32_t VArrayReal::WriteToStream(VStream* stream, uint32_t tag) {
  if (!WriteCount(stream, tag)) return kFileErrNotOpen;
  if (GetCount() > 0) {
    stream->PutReals(reinterpret_cast<const double*>(Lock()), GetCount());
    Unlock();
  }
  return stream->GetError();
}

int32_t VArrayReal::ReadFromStream(VStream* stream, uint32_t) {
  if (!stream) return kFileErrNotOpen;
  if (const int32_t result = ReadCount(stream, stream->RealSize())) return result;
  int32_t count = GetCount();
  if (count > 0) {
    stream->GetReals(reinterpret_cast<double*>(Lock()), &count);
    Unlock();
  }
  return stream->GetError();
}

// A DateRec is three 16-bit values, day, month, year: the elements go as
// 3 x count words in memory order.
int32_t VArrayDate::WriteToStream(VStream* stream, uint32_t tag) {
  if (!WriteCount(stream, tag)) return kFileErrNotOpen;
  if (GetCount() > 0) {
    stream->PutWords(reinterpret_cast<const int16_t*>(Lock()), 3 * GetCount());
    Unlock();
  }
  return stream->GetError();
}

int32_t VArrayDate::ReadFromStream(VStream* stream, uint32_t) {
  if (!stream) return kFileErrNotOpen;
  if (const int32_t result = ReadCount(stream, 6)) return result;
  int32_t words = 3 * GetCount();
  if (words > 0) {
    stream->GetWords(reinterpret_cast<int16_t*>(Lock()), &words);
    Unlock();
  }
  return stream->GetError();
}

// ----- Strings ---------------------------------------------------------------

int32_t VArrayString::WriteToStream(VStream* stream, uint32_t tag) {
  if (!WriteCount(stream, tag)) return kFileErrNotOpen;
  for (int32_t position = 1; position <= GetCount() && stream->GetError() == 0; ++position) {
    VString* element = StringAt(position);
    if (!element) {
      stream->PutLong(kMissingElementCode);
      continue;
    }
    stream->PutLong(element->GetStringKind());
    element->WriteToStream(stream, 0);
  }
  return stream->GetError();
}

int32_t VArrayString::ReadFromStream(VStream* stream, uint32_t) {
  if (!stream) return kFileErrNotOpen;
  // Every element takes at least its 32-bit kind or 'NULL'.
  if (const int32_t result = ReadCount(stream, 4)) return result;
  for (int32_t position = 1; position <= GetCount(); ++position) {
    const int32_t kind = stream->GetLong();
    if (stream->GetError() != 0) break;
    VString* element = NewString(kind);  // null for 'NULL' and unknown kinds
    SetObjectAt(element, position);
    // The element's own result is not the array's: -3 (a string stored
    // empty) leaves an empty element, 100 (too long for the class of its
    // kind) an empty one with the characters skipped; the stream stays in
    // step either way.
    if (element) element->ReadFromStream(stream, 0);
    if (stream->GetError() != 0) break;
  }
  return stream->GetError();
}
