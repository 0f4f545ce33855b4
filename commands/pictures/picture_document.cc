#include "commands/pictures/picture_document.h"

#include <cstring>
#include <vector>

#include "platform/handle_state_saver.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_swap.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

int32_t SizeOf(TbxHandle h) {
  const int32_t n = h ? TbxHandleGetSize(h) : 0;
  return n < 0 ? 0 : n;
}

int16_t Head(const uint8_t* p, int i) {
  int16_t v;
  std::memcpy(&v, p + 2 * i, 2);
  return v;
}

}  // namespace

int32_t PictureValueSize(TbxHandle picture) { return SizeOf(picture); }

void PictureValueInfo(TbxHandle picture, int32_t* width, int32_t* height, int16_t trailer[3]) {
  *width = *height = 0;
  trailer[0] = trailer[1] = trailer[2] = 0;
  const int32_t size = SizeOf(picture);
  if (size < kPictureTrailerBytes) return;
  HandleStateSaver lock(picture);
  const auto* p = lock.as<uint8_t>();
  for (int i = 0; i < 3; ++i) {
    trailer[i] = int16_t(TbxLoadBE16(p + size - kPictureTrailerBytes + 2 * i));
  }
  if (size < kPictureHeadBytes + kPictureTrailerBytes) return;
  *width = int32_t(Head(p, 4)) - Head(p, 2);
  *height = int32_t(Head(p, 3)) - Head(p, 1);
}

TbxHandle PictureValueFromData(const void* bytes, int32_t count, int16_t* err) {
  const TbxHandle h = HandleNew(count + kPictureTrailerBytes);
  *err = LastOSError;
  if (h && count > 0) std::memcpy(TbxHandleDeref(h), bytes, size_t(count));
  return h;
}

int16_t ReadPictureDocument(int16_t ref, TbxHandle* picture) {
  *picture = TbxHandle{};
  int64_t length = 0;
  OSErr err = TbxFileGetLength(ref, &length);
  if (err != 0) return err;
  if (length < kPictureDocumentHeaderBytes) return kEofErr;
  if (length - kPictureDocumentHeaderBytes > INT32_MAX - kPictureTrailerBytes) return kMemFullErr;
  const int32_t count = int32_t(length - kPictureDocumentHeaderBytes);
  if ((err = TbxFileSetPos(ref, kTbxFromStart, kPictureDocumentHeaderBytes)) != 0) return err;
  const TbxHandle h = HandleNew(count + kPictureTrailerBytes);
  if (!h) return LastOSError;
  {
    HandleStateSaver lock(h);
    auto* p = lock.as<uint8_t>();
    int32_t n = count;
    if (count > 0) err = TbxFileRead(ref, &n, p);
    // The head words come back to host order, as writing stored them.
    if (err == 0 && count >= kPictureHeadBytes) TbxSwap16Array(p, kPictureHeadBytes);
  }
  if (err != 0) {
    TbxHandleDispose(h);
    return err;
  }
  *picture = h;
  return 0;
}

int16_t WritePictureDocument(int16_t ref, TbxHandle picture) {
  const int32_t size = SizeOf(picture);
  const int32_t data = size > kPictureTrailerBytes ? size - kPictureTrailerBytes : 0;
  // The head is swapped on a copy, so the value is the same on every way out.
  std::vector<uint8_t> bytes(size_t(kPictureDocumentHeaderBytes) + size_t(data), 0);
  if (data > 0) {
    HandleStateSaver lock(picture);
    std::memcpy(bytes.data() + kPictureDocumentHeaderBytes, lock.data(), size_t(data));
    if (data >= kPictureHeadBytes) {
      TbxSwap16Array(bytes.data() + kPictureDocumentHeaderBytes, kPictureHeadBytes);
    }
  }
  OSErr err = TbxFileSetPos(ref, kTbxFromStart, 0);
  int32_t n = int32_t(bytes.size());
  if (err == 0) err = TbxFileWrite(ref, &n, bytes.data());
  if (err == 0) err = TbxFileSetLength(ref, int64_t(bytes.size()));
  return err;
}

uint32_t NormalizeCodecCode(uint32_t code) {
  uint32_t lowered = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    uint32_t c = (code >> shift) & 0xFF;
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    lowered |= c << shift;
  }
  for (const char* known : {"rpza", "jpeg", "rle ", "raw ", "smc ", "cvid"}) {
    const uint32_t k = (uint32_t(uint8_t(known[0])) << 24) | (uint32_t(uint8_t(known[1])) << 16) |
                       (uint32_t(uint8_t(known[2])) << 8) | uint32_t(uint8_t(known[3]));
    if (k == lowered) return lowered;
  }
  return code;
}
