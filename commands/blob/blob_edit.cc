#include "commands/blob/blob_edit.h"

#include <cstring>

#include "commands/blob/blob_stream.h"
#include "platform/file_beside.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_swap.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/reals.h"

namespace {

constexpr OSType kProgramCreator = TbxFourCC("QzTl");
constexpr OSType kBlobDocumentType = TbxFourCC("BLOB");
// 'BLVR' as a host of the other byte order wrote it.
constexpr uint32_t kSwappedVariableTag = 0x52564C42u;
constexpr int32_t kLargestText = 32000;

int32_t SizeOf(TbxHandle h) {
  const int32_t n = h ? TbxHandleGetSize(h) : 0;
  return n < 0 ? 0 : n;
}

// Grows or shrinks h; new bytes are zero (the platform clears them).
int16_t SetSize(TbxHandle h, int64_t size) {
  if (size < 0 || size > INT32_MAX) return kBlobOutOfRange;
  HandleSetSize(h, int32_t(size));
  return LastOSError;
}

uint8_t* Data(TbxHandle h) { return static_cast<uint8_t*>(TbxHandleDeref(h)); }

}  // namespace

BlobBytes BlobEncodeInteger(int32_t value, int32_t width, int32_t byteOrder) {
  BlobBytes b(static_cast<size_t>(width));
  const uint32_t v = uint32_t(value);
  for (int32_t i = 0; i < width; ++i) {
    const int32_t shift = 8 * (byteOrder == 1 ? width - 1 - i : i);
    b[size_t(i)] = uint8_t(v >> shift);
  }
  return b;
}

int32_t BlobDecodeInteger(const uint8_t* bytes, int32_t width, int32_t byteOrder) {
  uint32_t v = 0;
  for (int32_t i = 0; i < width; ++i) {
    const int32_t shift = 8 * (byteOrder == 1 ? width - 1 - i : i);
    v |= uint32_t(bytes[i]) << shift;
  }
  return width == 2 ? int32_t(int16_t(v)) : int32_t(v);
}

BlobBytes BlobEncodeReal(double value, int32_t format) {
  BlobBytes b(static_cast<size_t>(BlobRealWidth(format)));
  if (format == 1) {
    DoubleToExtended80(value, b.data());
    return b;
  }
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  for (int i = 0; i < 8; ++i) b[size_t(i)] = uint8_t(bits >> (8 * (format == 2 ? 7 - i : i)));
  return b;
}

double BlobDecodeReal(const uint8_t* bytes, int32_t format) {
  double v = 0;
  if (format == 1) {
    Extended80ToDouble(bytes, &v);
    return v;
  }
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= uint64_t(bytes[i]) << (8 * (format == 2 ? 7 - i : i));
  std::memcpy(&v, &bits, 8);
  return v;
}

BlobBytes BlobEncodeText(const uint8_t* characters, int32_t length, int32_t format) {
  if (length < 0) length = 0;
  if (format == 1 && length > 255) length = 255;
  BlobBytes b;
  if (format == 1) b.push_back(uint8_t(length));
  if (format == 2) b = BlobEncodeInteger(length, 2, 1);
  b.insert(b.end(), characters, characters + length);
  if (format == 0) b.push_back(0);
  return b;
}

int16_t BlobPut(TbxHandle* blob, const BlobBytes& bytes, BlobPlace place, int32_t* offset) {
  const int64_t count = int64_t(bytes.size());
  const bool made = !*blob;
  int64_t at = 0;
  if (place == BlobPlace::kAtOffset) {
    if (*offset < 0 || int64_t(*offset) + count > INT32_MAX) return kBlobOutOfRange;
    at = *offset;
    *offset = int32_t(at + count);
  }
  if (made) {
    *blob = HandleNew(0);
    if (!*blob) return LastOSError;
  }
  const int64_t size = SizeOf(*blob);
  if (place == BlobPlace::kAppend) at = size;
  int64_t newSize = at + count;
  if (place == BlobPlace::kAtOffset && newSize < size) newSize = size;
  int16_t err = SetSize(*blob, newSize);
  if (err == 0 && count > 0) std::memcpy(Data(*blob) + at, bytes.data(), size_t(count));
  if (err != 0 && made) {
    TbxHandleDispose(*blob);
    *blob = TbxHandle{};
  }
  return err;
}

int16_t BlobTake(TbxHandle blob, int32_t count, int32_t* offset, uint8_t* out) {
  if (*offset < 0 || int64_t(*offset) + count > SizeOf(blob)) return kBlobOutOfRange;
  std::memcpy(out, Data(blob) + *offset, size_t(count));
  *offset += count;
  return 0;
}

bool BlobTakeText(TbxHandle blob, int32_t format, int32_t length, int32_t* offset,
                  std::string* text) {
  text->clear();
  const int32_t end = SizeOf(blob);
  int32_t at = *offset;
  if (at < 0 || at > end) return false;
  const uint8_t* p = Data(blob);
  int64_t count = 0;
  bool terminated = false;
  switch (format) {
    case 0: {
      const void* zero = at < end ? std::memchr(p + at, 0, size_t(end - at)) : nullptr;
      count = zero ? static_cast<const uint8_t*>(zero) - (p + at) : end - at;
      terminated = zero != nullptr;
      break;
    }
    case 1:
      if (at < end) count = p[at++];
      break;
    case 2:
      if (end - at >= 2) {
        count = uint16_t((p[at] << 8) | p[at + 1]);
        at += 2;
      } else {
        at = end;  // the cut-short length is taken as read
      }
      break;
    case 3: count = length < 0 ? end - at : length; break;
    default: break;
  }
  if (count > end - at) count = end - at;
  if (count > kLargestText) count = kLargestText;
  if (count < 0) count = 0;
  if (count > 0) text->assign(reinterpret_cast<const char*>(p + at), size_t(count));
  *offset = at + int32_t(count) + (terminated && format == 0 ? 1 : 0);
  return true;
}

int16_t BlobResize(TbxHandle* blob, int32_t size, int32_t fill) {
  if (!*blob) {
    *blob = HandleNewNoPurge(size);
    if (!*blob) return LastOSError;
    if (fill >= 0 && size > 0) std::memset(Data(*blob), fill & 0xFF, size_t(size));
    return 0;
  }
  const int32_t old = SizeOf(*blob);
  HandleSetSizeNoPurge(*blob, size);
  if (LastOSError != 0) return LastOSError;
  if (fill >= 0 && size > old) std::memset(Data(*blob) + old, fill & 0xFF, size_t(size - old));
  return 0;
}

bool BlobCopyBytes(TbxHandle source, TbxHandle* destination, int32_t sourceOffset,
                   int32_t destinationOffset, int32_t length) {
  if (length <= 0 || sourceOffset < 0 || destinationOffset < 0) return false;
  if (int64_t(sourceOffset) + length > SizeOf(source)) return false;
  const int64_t end = int64_t(destinationOffset) + length;
  if (end > INT32_MAX) return false;
  const bool made = !*destination;
  if (made && !(*destination = HandleNew(0))) return false;
  if (SizeOf(*destination) < end && SetSize(*destination, end) != 0) {
    if (made) {
      TbxHandleDispose(*destination);
      *destination = TbxHandle{};
    }
    return false;
  }
  // The same handle may be both: an overlap-safe move.
  TbxMemoryMove(Data(source) + sourceOffset, Data(*destination) + destinationOffset, length);
  return true;
}

bool BlobInsertBytes(TbxHandle blob, int32_t offset, int32_t length, uint8_t fill) {
  if (!blob || length <= 0 || offset < 0) return false;
  const int32_t size = SizeOf(blob);
  const int64_t newSize = offset < size ? int64_t(size) + length : int64_t(offset) + length;
  if (SetSize(blob, newSize) != 0) return false;
  uint8_t* p = Data(blob);
  if (offset < size) TbxMemoryMove(p + offset, p + offset + length, size - offset);
  const int32_t from = offset < size ? offset : size;
  std::memset(p + from, fill, size_t(int64_t(offset) + length - from));
  return true;
}

bool BlobDeleteBytes(TbxHandle blob, int32_t offset, int32_t length) {
  const int32_t size = SizeOf(blob);
  if (!blob || length <= 0 || offset < 0 || offset > size) return false;
  if (length > size - offset) length = size - offset;
  uint8_t* p = Data(blob);
  TbxMemoryMove(p + offset + length, p + offset, size - offset - length);
  HandleSetSize(blob, size - length);
  return true;
}

int16_t BlobStoreValue(TbxHandle* blob, const ValueCell* value, BlobPlace place, int32_t* offset) {
  const bool made = !*blob;
  const int32_t oldSize = SizeOf(*blob);
  int32_t at = 0;
  if (place == BlobPlace::kAppend) at = oldSize;
  if (place == BlobPlace::kAtOffset) at = *offset;
  if (at < 0) return kBlobOutOfRange;
  BlobWriter w;
  if (made) {
    BlobWriterOpen(&w, 0, 1);
  } else {
    BlobWriterOpenOn(&w, 0, *blob, at);
  }
  BlobWriterAppendLong(&w, int32_t(kBlobVariableTag));
  const int16_t err = BlobWriterAppendValue(&w, value);
  if (err != 0) {
    if (made) {
      BlobWriterDispose(&w);
    } else {
      HandleSetSize(*blob, at);
    }
    return err;
  }
  // With an offset the bytes behind the value stay; without, the BLOB ends
  // with it.
  const int32_t end = w.length;
  const int32_t keep = place != BlobPlace::kReplace && oldSize > end ? oldSize : end;
  if (keep > end) {
    // Cut to the old end only: detaching would drop the bytes behind.
    HandleSetSize(w.handle, keep);  // shrinking within the handle: never fails
    *blob = w.handle;
  } else {
    *blob = BlobWriterDetach(&w);
  }
  *offset = end;
  return 0;
}

int16_t BlobRestoreValue(TbxHandle blob, int32_t* offset, ValueCell* value) {
  *value = ValueCell{};
  BlobReader r;
  BlobReaderOpenAt(&r, 0, blob, *offset);
  if (*offset < 0) return 1;
  int16_t err = 0;
  const uint32_t tag = uint32_t(BlobReaderReadLong(&r, &err));
  if (err != 0) return err;
  if (tag == kSwappedVariableTag) {
    BlobStreamSetSwap(&r, 1);
  } else if (tag != kBlobVariableTag) {
    return 1;
  }
  HandleStateSaver lock(blob);
  if ((err = BlobReaderReadValue(&r, value)) != 0) return err;
  *offset = BlobReaderGetPosition(&r);
  return 0;
}

int16_t BlobReadDocument(const TbxFileSpec& document, TbxHandle* blob) {
  *blob = TbxHandle{};
  int16_t ref = 0;
  OSErr err = TbxFileOpenSpec(document, kTbxReadWritePerm, &ref);
  if (err == -5000 || err == kPermErr) err = TbxFileOpenSpec(document, kTbxReadPerm, &ref);
  if (err != 0) return err;
  int64_t length = 0;
  err = TbxFileGetLength(ref, &length);
  if (err == 0 && length > INT32_MAX) err = kMemFullErr;
  TbxHandle h{};
  if (err == 0) {
    h = HandleNew(int32_t(length));
    if (!h) err = LastOSError;
  }
  if (err == 0 && length > 0) {
    int32_t count = int32_t(length);
    HandleStateSaver lock(h);
    err = TbxFileRead(ref, &count, lock.data());
  }
  TbxFileClose(ref);
  if (err != 0) {
    if (h) TbxHandleDispose(h);
    return err;
  }
  *blob = h;
  return 0;
}

int16_t BlobWriteDocument(const TbxFileSpec& document, TbxHandle blob) {
  OSType type = kBlobDocumentType;
  OSType creator = kProgramCreator;
  const OSErr info = TbxFileGetInfo(document, &type, &creator);
  if (info != 0 && info != kFnfErr) return info;
  if (info == kFnfErr) {
    type = kBlobDocumentType;
    creator = kProgramCreator;
  }
  tbx::FileBeside beside;
  OSErr err = beside.Create(document, creator, type);
  const int32_t size = SizeOf(blob);
  if (err == 0 && size > 0) {
    int32_t count = size;
    HandleStateSaver lock(blob);
    err = TbxFileWrite(beside.ref(), &count, lock.data());
  }
  if (err == 0) err = beside.Commit();
  return err;  // not committed: the working file is deleted, the document kept
}
