#include "chart/module/document/ct_picture_files.h"

#include <cstring>
#include <vector>

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_doc_stream.h"
#include "chart/module/support/ct_memory.h"
#include "platform/file_beside.h"
#include "platform/tbx_memory.h"

namespace {

constexpr OSType kCreator = 0x517A3036;  // 'Qz06'
constexpr OSType kPict = 0x50494354;     // 'PICT'

}  // namespace

int16_t CtReadPictureFile(const TbxFileSpec& file, TbxHandle* out) {
  *out = {};
  int16_t ref = 0;
  if (const OSErr e = TbxFileOpenSpec(file, kTbxReadPerm, &ref); e != 0) return e;
  int64_t length = 0;
  OSErr e = TbxFileGetLength(ref, &length);
  if (e == 0 && length > kCtPictureFileHeader) {
    const int64_t n = length - kCtPictureFileHeader;
    if (n < 10 || n > INT32_MAX) e = kCtErrBadDocument;
    if (e == 0) e = TbxFileSetPos(ref, 1, kCtPictureFileHeader);
    TbxHandle picture{};
    if (e == 0) {
      picture = CtNewHandle(int32_t(n));
      if (!picture) e = TbxMemoryError() != 0 ? TbxMemoryError() : int16_t(-108);
    }
    if (e == 0) {
      int32_t count = int32_t(n);
      e = TbxFileRead(ref, &count, CtHandleData(picture));
      if (e == 0 && count != int32_t(n)) e = -39;
    }
    if (e == 0) {
      // The size field (the picture's low 16 bits of size) lies within it.
      const auto* b = static_cast<const uint8_t*>(CtHandleData(picture));
      const int32_t size = (b[0] << 8) | b[1];
      if (size > n) e = kCtErrBadDocument;
    }
    if (e == 0) *out = picture;
    else CtDisposeHandle(picture);
  }
  TbxFileClose(ref);
  return e;
}

int16_t CtWritePictureFile(CtArea* area, const TbxFileSpec& file, TbxHandle list) {
  TbxHandle picture{};
  if (const int16_t e = CtObjectsToPicture(area, list, &picture, false); e != 0) return e;
  tbx::FileBeside beside;
  OSErr e = beside.Create(file, kCreator, kPict);
  if (e == 0) {
    std::vector<uint8_t> header(kCtPictureFileHeader, 0);
    CtDocStream s = CtDocStream::ForFile(beside.ref());
    s.Write(header.data(), kCtPictureFileHeader);
    s.Write(CtHandleData(picture), CtHandleSize(picture));
    s.Flush();
    e = s.error();
  }
  if (e == 0) e = beside.Commit();
  CtDisposeHandle(picture);
  return e;
}
