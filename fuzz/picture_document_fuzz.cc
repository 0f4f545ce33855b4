// Fuzz target: outside bytes as a picture document (357), the picture value
// read from it (457's frame and trailer), and that value written back as a
// document and read again.
//
// A document shorter than its header is an error and leaves no value; any
// longer one reads as its bytes after the header with a zero trailer, and
// writing the value gives those bytes back behind a zero header.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/pictures/picture_document.h"
#include "fuzz/fuzz_support.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

int16_t Open(const std::string& path, int8_t permission) {
  TbxFileSpec fileSpec;
  Check(TbxPathToFileSpec(path, &fileSpec) == kNoErr);
  int16_t ref = 0;
  Check(TbxFileOpenSpec(fileSpec, permission, &ref) == kNoErr);
  return ref;
}

std::vector<uint8_t> Contents(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  Check(f != nullptr);
  for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(uint8_t(c));
  std::fclose(f);
  return bytes;
}

// The value read from the document at path; null, with the error, when it
// cannot be read.
TbxHandle Read(const std::string& path, int16_t* err) {
  const int16_t ref = Open(path, kTbxReadPerm);
  TbxHandle picture{};
  *err = ReadPictureDocument(ref, &picture);
  TbxFileClose(ref);
  Check((*err == 0) == bool(picture));
  return picture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 200000) return 0;
  static fuzz_support::Folder folder("qz_fuzz_picture_document_");
  const std::string input = folder.path + "/input.pic", output = folder.path + "/output.pic";
  fuzz_support::WriteFile(input, data, size);
  int16_t err = 0;
  const TbxHandle picture = Read(input, &err);
  if (size < size_t(kPictureDocumentHeaderBytes)) {
    Check(err == kEofErr);
  } else if (picture) {
    const size_t count = size - size_t(kPictureDocumentHeaderBytes);
    Check(PictureValueSize(picture) == int32_t(count) + kPictureTrailerBytes);
    int32_t width, height;
    int16_t trailer[3];
    PictureValueInfo(picture, &width, &height, trailer);
    Check(trailer[0] == 0 && trailer[1] == 0 && trailer[2] == 0);
    if (count < size_t(kPictureHeadBytes)) Check(width == 0 && height == 0);
    const std::vector<uint8_t> before(
        static_cast<const uint8_t*>(TbxHandleDeref(picture)),
        static_cast<const uint8_t*>(TbxHandleDeref(picture)) + count + kPictureTrailerBytes);
    fuzz_support::WriteFile(output, nullptr, 0);
    const int16_t ref = Open(output, kTbxReadWritePerm);
    Check(WritePictureDocument(ref, picture) == 0);
    TbxFileClose(ref);
    // The value is unchanged by writing, and the document holds its bytes.
    Check(std::memcmp(TbxHandleDeref(picture), before.data(), before.size()) == 0);
    std::vector<uint8_t> expected(size_t(kPictureDocumentHeaderBytes), 0);
    expected.insert(expected.end(), data + kPictureDocumentHeaderBytes, data + size);
    Check(Contents(output) == expected);
    int16_t again = 0;
    const TbxHandle reread = Read(output, &again);
    Check(again == 0 && PictureValueSize(reread) == PictureValueSize(picture));
    Check(std::memcmp(TbxHandleDeref(reread), before.data(), before.size()) == 0);
    TbxHandleDispose(reread);
    std::remove(output.c_str());
  }
  if (picture) TbxHandleDispose(picture);
  std::remove(input.c_str());
  return 0;
}
