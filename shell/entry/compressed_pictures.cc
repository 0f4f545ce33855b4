#include "shell/entry/compressed_pictures.h"

#include <algorithm>

namespace {

constexpr uint32_t kPiece = 128;

}  // namespace

void DrawCompressedPictureOpcode(const TbxPictureReadProc& read, const TbxRect&, const TbxRect&,
                                 uint16_t) {
  uint8_t lengthBytes[4];
  if (!read(lengthBytes, sizeof lengthBytes)) return;
  uint32_t left = uint32_t(lengthBytes[0]) << 24 | uint32_t(lengthBytes[1]) << 16 |
                  uint32_t(lengthBytes[2]) << 8 | lengthBytes[3];
  uint8_t piece[kPiece];
  while (left > 0) {
    const uint32_t n = std::min(left, kPiece);
    if (!read(piece, n)) return;
    left -= n;
  }
}

void InstallCompressedPictureProc() { TbxSetCompressedPictureProc(&DrawCompressedPictureOpcode); }
void RemoveCompressedPictureProc() { TbxSetCompressedPictureProc(nullptr); }
