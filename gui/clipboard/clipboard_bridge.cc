#include "gui/clipboard/clipboard_bridge.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "gui/text/native_text_edit.h"
#include "platform/mac_roman.h"
#include "shell/app/tools_app_main.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_options.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"

namespace {

constexpr int32_t kNoType = -102;
constexpr int32_t kPiece = 16384;
constexpr int32_t kMaxBitmapSide = 15000;
constexpr int32_t kMaxRowBytes = 15000;
constexpr OSType kText = TbxFourCC("TEXT");
constexpr OSType kUnicode = TbxFourCC("utxt");
constexpr OSType kPict = TbxFourCC("PICT");
constexpr OSType kRtf = TbxFourCC("RTF ");

struct Bridge {
  uint32_t macPict = 0, rtf = 0;
  TbxHandle table{};  // count, then {format, type} entries
  TbxHandle cachedPicture{};
  // The bare "Mac-PICT" the bridge made from the bitmap: recognised by its
  // bytes, as the clipboard changes whenever a flavour is added beside it.
  bool madeBarePicture = false;
  std::vector<uint8_t> barePicture;
  ClipboardBridgeState state;
};

Bridge& B() {
  static Bridge bridge;
  return bridge;
}

void DisposeCachedPicture() {
  if (B().cachedPicture) TbxHandleDispose(B().cachedPicture);
  B().cachedPicture = TbxHandle{};
}

// --- The format table -----------------------------------------------------------

int32_t TableCount() {
  const TbxHandle t = B().table;
  if (!t || TbxHandleGetSize(t) < 2) return 0;
  uint16_t count = 0;
  std::memcpy(&count, TbxHandleDeref(t), 2);
  // The count is believed only as far as the block holds entries.
  return std::min<int32_t>(count, (TbxHandleGetSize(t) - 2) / 8);
}

void TableEntry(int32_t i, uint32_t* format, OSType* type) {
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(B().table)) + 2 + 8 * i;
  std::memcpy(format, p, 4);
  std::memcpy(type, p + 4, 4);
}

uint32_t FormatOfType(OSType type) {
  for (int32_t i = 0; i < TableCount(); ++i) {
    uint32_t format;
    OSType t;
    TableEntry(i, &format, &t);
    if (t == type) return format;
  }
  return 0;
}

// Registers the two named formats, and the type under "MAC " and its four
// characters when the table lacks it.
void Prepare(OSType type) {
  Bridge& b = B();
  if (b.macPict == 0) b.macPict = TbxSystemClipboardRegisterFormat("Mac-PICT");
  if (b.rtf == 0) b.rtf = TbxSystemClipboardRegisterFormat("Rich Text Format");
  if (!b.table) {
    b.table = TbxHandleNew(2);
    if (!b.table) return;
    std::memset(TbxHandleDeref(b.table), 0, 2);
  }
  if (type == 0 || type == kText || type == kUnicode || type == kPict || type == kRtf) return;
  if (FormatOfType(type) != 0) return;
  std::string name = "MAC ";
  for (int shift = 24; shift >= 0; shift -= 8) name.push_back(char(type >> shift));
  const uint32_t format = TbxSystemClipboardRegisterFormat(name);
  const int32_t count = TableCount();
  if (count >= 0xFFFF) return;
  TbxHandleSetSize(b.table, 2 + 8 * (count + 1));
  if (TbxMemoryError() != 0) return;
  auto* p = static_cast<uint8_t*>(TbxHandleDeref(b.table));
  const uint16_t newCount = uint16_t(count + 1);
  std::memcpy(p, &newCount, 2);
  std::memcpy(p + 2 + 8 * count, &format, 4);
  std::memcpy(p + 2 + 8 * count + 4, &type, 4);
}

// --- Delivering -------------------------------------------------------------------

int32_t Deliver(const uint8_t* bytes, int32_t size, TbxHandle destination) {
  if (!destination) return size;
  if (!TbxHandleIsValid(destination)) return kNilHandleErr;
  TbxHandleSetSize(destination, size);
  if (TbxMemoryError() != 0) return kMemFullErr;
  if (size > 0) std::memcpy(TbxHandleDeref(destination), bytes, size_t(size));
  return size;
}

// The data after a 32-bit length in front; false when the length reaches
// past the block.
bool AfterLength(const std::vector<uint8_t>& block, std::vector<uint8_t>* out) {
  if (block.size() < 4) return false;
  uint32_t length = 0;
  std::memcpy(&length, block.data(), 4);
  if (length > block.size() - 4) return false;
  out->assign(block.begin() + 4, block.begin() + 4 + std::ptrdiff_t(length));
  return true;
}

void PutWithLength(uint32_t format, const void* data, int32_t length) {
  std::vector<uint8_t> block(4 + size_t(length));
  const uint32_t stored = uint32_t(length);
  std::memcpy(block.data(), &stored, 4);
  if (length > 0) std::memcpy(block.data() + 4, data, size_t(length));
  TbxSystemClipboardSet(format, block.data(), int32_t(block.size()));
}

// --- Texts ------------------------------------------------------------------------

// Mac Roman with CR line ends to native text with CR LF, 0-terminated,
// converted in pieces of 16384 bytes.
std::vector<uint8_t> TextOut(const uint8_t* text, int32_t length) {
  std::vector<uint8_t> withLf;
  withLf.reserve(size_t(length) + 16);
  for (int32_t i = 0; i < length; ++i) {
    withLf.push_back(text[i]);
    if (text[i] == '\r' && (i + 1 >= length || text[i + 1] != '\n')) withLf.push_back('\n');
  }
  B().state.lastPieces.clear();
  std::string native;
  for (size_t done = 0; done < withLf.size();) {
    const size_t piece = std::min<size_t>(kPiece, withLf.size() - done);
    B().state.lastPieces.push_back(int32_t(piece));
    native += tbx::MacRomanToUtf8(withLf.data() + done, piece);
    done += piece;
  }
  std::vector<uint8_t> out(native.begin(), native.end());
  out.push_back(0);
  return out;
}

// A line end of the native text (CR LF) is one CR; a lone LF, as the text
// of another program on the X11 desktop has it, is one too.  *afterCr: the
// last character taken was a CR.
void AppendMacOfCodePoint(char32_t c, std::vector<uint8_t>* out, bool* afterCr) {
  const bool lfOfCrLf = c == '\n' && *afterCr;
  *afterCr = c == '\r';
  if (lfOfCrLf) return;
  if (c == '\n') c = '\r';
  out->push_back(c < 0x10000 ? MacRomanOfUnit(char16_t(c)) : uint8_t('?'));
}

// Native text up to its 0 to Mac Roman with CR line ends, converted in pieces of at
// most 16384 bytes that never split a character.
std::vector<uint8_t> TextIn(const std::vector<uint8_t>& block) {
  size_t end = 0;
  while (end < block.size() && block[end] != 0) ++end;
  B().state.lastPieces.clear();
  std::vector<uint8_t> out;
  bool afterCr = false;
  for (size_t done = 0; done < end;) {
    size_t piece = std::min<size_t>(kPiece, end - done);
    while (done + piece < end && piece > 1 && (block[done + piece] & 0xC0) == 0x80) --piece;
    B().state.lastPieces.push_back(int32_t(piece));
    std::u16string units;
    std::string ignored;
    // A piece of UTF-8: each sequence decoded; bytes that are no sequence
    // count as Mac Roman '?'.
    for (size_t i = done; i < done + piece;) {
      const uint8_t c = block[i];
      int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
      if (n == 0 || i + size_t(n) > done + piece) {
        out.push_back('?');
        afterCr = false;
        ++i;
        continue;
      }
      char32_t cp = n == 1 ? c : (c & (0x7F >> n));
      bool good = true;
      for (int k = 1; k < n; ++k) {
        if ((block[i + size_t(k)] & 0xC0) != 0x80) good = false;
        cp = (cp << 6) | (block[i + size_t(k)] & 0x3F);
      }
      if (!good) {
        out.push_back('?');
        afterCr = false;
        ++i;
        continue;
      }
      AppendMacOfCodePoint(cp, &out, &afterCr);
      i += size_t(n);
    }
    done += piece;
  }
  return out;
}

// 16-bit text: CR gets an LF after it, a 16-bit 0 at the end.
std::vector<uint8_t> UnicodeOut(const void* data, int32_t length) {
  const auto* p = static_cast<const uint8_t*>(data);
  const int32_t count = length / 2;
  std::vector<char16_t> units;
  units.reserve(size_t(count) + 8);
  for (int32_t i = 0; i < count; ++i) {
    char16_t u;
    std::memcpy(&u, p + 2 * i, 2);
    units.push_back(u);
    char16_t next = 0;
    if (i + 1 < count) std::memcpy(&next, p + 2 * (i + 1), 2);
    if (u == '\r' && (i + 1 >= count || next != '\n')) units.push_back('\n');
  }
  units.push_back(0);
  std::vector<uint8_t> out(units.size() * 2);
  std::memcpy(out.data(), units.data(), out.size());
  return out;
}

// UTF-16 units up to the 0, with CR line ends (CR LF and a lone LF each
// one CR).
std::u16string UnicodeIn(const std::vector<uint8_t>& block) {
  std::u16string out;
  bool afterCr = false;
  for (size_t i = 0; i + 1 < block.size(); i += 2) {
    char16_t u;
    std::memcpy(&u, block.data() + i, 2);
    if (u == 0) break;
    const bool lfOfCrLf = u == '\n' && afterCr;
    afterCr = u == '\r';
    if (!lfOfCrLf) out.push_back(u == '\n' ? u'\r' : u);
  }
  return out;
}

// --- Pictures and bitmaps ------------------------------------------------------------

// The picture drawn into a white bitmap of its frame: {width, height, ARGB}.
bool PictureToBitmap(const uint8_t* picture, int32_t length, std::vector<uint8_t>* out) {
  const TbxHandle h = TbxHandleNew(length);
  if (!h) return false;
  std::memcpy(TbxHandleDeref(h), picture, size_t(length));
  TbxRect frame{};
  bool done = false;
  if (TbxPictureGetFrame(h, &frame)) {
    const int32_t w = frame.right - frame.left, hgt = frame.bottom - frame.top;
    if (w > 0 && hgt > 0 && w <= kMaxBitmapSide && hgt <= kMaxBitmapSide &&
        int64_t(w) * hgt <= 16 * 1024 * 1024) {
      TbxPort port = 0;
      const TbxRect bounds{0, 0, int16_t(hgt), int16_t(w)};
      if (TbxOffscreenNew(bounds, 32, &port) == 0 && port) {
        const TbxPort previous = TbxPortGet();
        TbxPortSet(port);
        TbxPictureDraw(h, bounds);
        TbxPortSet(previous);
        const TbxRaster* raster = TbxPortRaster(port);
        if (raster != nullptr && raster->width == w && raster->height == hgt) {
          out->resize(8 + size_t(w) * size_t(hgt) * 4);
          const uint32_t w32 = uint32_t(w), h32 = uint32_t(hgt);
          std::memcpy(out->data(), &w32, 4);
          std::memcpy(out->data() + 4, &h32, 4);
          std::memcpy(out->data() + 8, raster->pixels.data(), size_t(w) * size_t(hgt) * 4);
          done = true;
        }
        TbxPortDispose(port);
      }
    }
  }
  TbxHandleDispose(h);
  return done;
}

// The platform's bitmap format as a 32-bit top-down bitmap; false when the
// block does not hold the pixels its size says.
bool ReadPlatformBitmap(const std::vector<uint8_t>& block, ClipboardBitmap* bitmap) {
  if (block.size() < 8) return false;
  uint32_t w = 0, h = 0;
  std::memcpy(&w, block.data(), 4);
  std::memcpy(&h, block.data() + 4, 4);
  if (w == 0 || h == 0 || w > uint32_t(kMaxBitmapSide) || h > uint32_t(kMaxBitmapSide))
    return false;
  if ((block.size() - 8) / 4 / w < h) return false;
  bitmap->width = int32_t(w);
  bitmap->height = int32_t(h);
  bitmap->bitsPerPixel = 32;
  bitmap->topDown = true;
  bitmap->rows.assign(block.begin() + 8, block.begin() + 8 + std::ptrdiff_t(size_t(w) * h * 4));
  return true;
}

// The Mac-PICT on the clipboard, made from the bitmap when missing.
bool ClipboardPicture(std::vector<uint8_t>* picture) {
  Bridge& b = B();
  std::vector<uint8_t> block;
  if (TbxSystemClipboardGet(b.macPict, &block)) {
    const bool bare = b.madeBarePicture && block == b.barePicture;
    if (bare) {
      *picture = std::move(block);
      return true;
    }
    return AfterLength(block, picture);
  }
  if (!TbxSystemClipboardGet(kTbxCfBitmap, &block)) return false;
  ClipboardBitmap bitmap;
  if (!ReadPlatformBitmap(block, &bitmap)) return false;
  int16_t error = 0;
  const TbxHandle pict = BitmapToPicture(bitmap, &error);
  if (!pict) return false;
  const int32_t size = TbxHandleGetSize(pict);
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(pict));
  picture->assign(bytes, bytes + size);
  TbxHandleDispose(pict);
  TbxSystemClipboardSet(b.macPict, picture->data(), size);
  b.madeBarePicture = true;
  b.barePicture = *picture;
  return true;
}

// --- The operations ----------------------------------------------------------------

int32_t PutScrapFlavor(int32_t length, OSType type, const void* data) {
  Bridge& b = B();
  if (length < 0 || (length > 0 && data == nullptr)) return 0;
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (type == kPict) {
    PutWithLength(b.macPict, data, length);
    b.madeBarePicture = false;
    b.barePicture.clear();
    DisposeCachedPicture();
    b.cachedPicture = TbxHandleNew(length);
    if (b.cachedPicture && length > 0)
      std::memcpy(TbxHandleDeref(b.cachedPicture), data, size_t(length));
    if (GetEmbeddedMetafileKind(bytes, length) == 0) {
      std::vector<uint8_t> bitmap;
      if (PictureToBitmap(bytes, length, &bitmap))
        TbxSystemClipboardSet(kTbxCfBitmap, bitmap.data(), int32_t(bitmap.size()));
    }
    // Kinds 3 and 4 carry a metafile; this system has no metafile formats.
  } else if (type == kRtf) {
    TbxSystemClipboardSet(b.rtf, data, length);
  } else if (type == kText) {
    const std::vector<uint8_t> native = TextOut(bytes, length);
    TbxSystemClipboardSet(kTbxCfText, native.data(), int32_t(native.size()));
  } else if (type == kUnicode) {
    const std::vector<uint8_t> units = UnicodeOut(data, length);
    TbxSystemClipboardSet(kTbxCfUnicodeText, units.data(), int32_t(units.size()));
  } else {
    const uint32_t format = FormatOfType(type);
    if (format == 0) return 0;
    PutWithLength(format, data, length);
  }
  return 1;
}

// Answers found (1) or not (0); *length the length or -102.
int32_t GetScrapFlavor(OSType type, TbxHandle destination, int32_t* length) {
  Bridge& b = B();
  std::vector<uint8_t> block, data;
  bool found = false;
  if (type == kRtf) {
    found = TbxSystemClipboardGet(b.rtf, &data);
  } else if (type == kText) {
    if (TbxSystemClipboardGet(kTbxCfText, &block)) {
      data = TextIn(block);
      found = true;
    } else if (TbxSystemClipboardGet(kTbxCfUnicodeText, &block)) {
      for (char16_t u : UnicodeIn(block)) data.push_back(MacRomanOfUnit(u));
      found = true;
    }
  } else if (type == kUnicode) {
    if (TbxSystemClipboardGet(kTbxCfUnicodeText, &block)) {
      const std::u16string units = UnicodeIn(block);
      data.resize(units.size() * 2);
      if (!units.empty()) std::memcpy(data.data(), units.data(), data.size());
      found = true;
    }
  } else if (type == kPict) {
    found = ClipboardPicture(&data);
  } else if (const uint32_t format = FormatOfType(type); format != 0) {
    found = TbxSystemClipboardGet(format, &block) && AfterLength(block, &data);
  }
  if (!found) {
    *length = kNoType;
    return 0;
  }
  *length = Deliver(data.data(), int32_t(data.size()), destination);
  return *length >= 0 ? 1 : 0;
}

}  // namespace

int16_t GetEmbeddedMetafileKind(const uint8_t* picture, int32_t length) {
  if (picture == nullptr || length < 78) return 0;
  if (std::memcmp(picture + 58, "Qz05St", 6) != 0) return 0;
  const int16_t kind = int16_t(picture[76] << 8 | picture[77]);
  return kind == 3 || kind == 4 ? kind : 0;
}

TbxHandle BitmapToPicture(const ClipboardBitmap& bitmap, int16_t* error) {
  if (error) *error = 0;
  const int32_t w = bitmap.width, h = std::abs(bitmap.height);
  if (w <= 0 || h <= 0 || w > kMaxBitmapSide || h > kMaxBitmapSide) return TbxHandle{};
  int32_t depth = bitmap.planes > 1 ? 8 : bitmap.bitsPerPixel;
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
    return TbxHandle{};
  const int32_t sourceRow = ((depth * w + 31) / 32) * 4;
  const int32_t pictureDepth = depth == 16 ? 24 : depth;
  const int32_t pixelBits = pictureDepth >= 24 ? 32 : pictureDepth;
  const int32_t rowLength = ((pixelBits * w + 31) / 8) & ~3;
  if (rowLength > kMaxRowBytes) return TbxHandle{};
  if (int64_t(bitmap.rows.size()) < int64_t(sourceRow) * h) {
    if (error) *error = -108;  // a failed read of the rows
    return TbxHandle{};
  }
  TbxPixMap map;
  const TbxRect bounds{0, 0, int16_t(h), int16_t(w)};
  if (TbxPixMapNew(&map, bounds, depth == 1 ? 1 : 32) != 0) {
    if (error) *error = -108;
    return TbxHandle{};
  }
  for (int32_t y = 0; y < h; ++y) {
    const int32_t sourceY = bitmap.topDown ? y : h - 1 - y;
    const uint8_t* row = bitmap.rows.data() + size_t(sourceY) * size_t(sourceRow);
    for (int32_t x = 0; x < w; ++x) {
      uint32_t value = 0;
      switch (depth) {
        case 1:
          // 1 is white in the system's bitmap and black in a picture.
          value = ((row[x / 8] >> (7 - x % 8)) & 1) ^ 1;
          break;
        case 4:
        case 8: {
          const uint32_t index = depth == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF : row[x];
          const uint32_t rgb = index < bitmap.colors.size() ? bitmap.colors[index] : 0;
          value = 0xFF000000u | (rgb & 0xFFFFFF);
          break;
        }
        case 16: {
          const uint16_t p = uint16_t(row[2 * x] | row[2 * x + 1] << 8);  // 5-5-5
          const uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, bl = p & 31;
          value = 0xFF000000u | (r * 255 / 31) << 16 | (g * 255 / 31) << 8 | (bl * 255 / 31);
          break;
        }
        case 24:
          value = 0xFF000000u | uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 |
                  row[3 * x];
          break;
        default: {
          uint32_t p;
          std::memcpy(&p, row + 4 * x, 4);
          value = 0xFF000000u | (p & 0xFFFFFF);
          break;
        }
      }
      TbxPixMapSet(&map, x, y, value);
    }
  }
  TbxPort port = 0;
  if (TbxOffscreenNew(bounds, 32, &port) != 0 || !port) {
    if (error) *error = -108;
    return TbxHandle{};
  }
  const TbxPort previous = TbxPortGet();
  TbxPortSet(port);
  const TbxHandle picture = TbxPictureOpen(bounds);
  if (picture) {
    TbxPixelsCopy(TbxPixelSourceOfMap(map), bounds, bounds, 0, nullptr);
    TbxPictureClose();
    if (TbxHandleGetSize(picture) == 0) {
      TbxHandleDispose(picture);
      TbxPortSet(previous);
      TbxPortDispose(port);
      if (error) *error = -108;
      return TbxHandle{};
    }
  }
  TbxPortSet(previous);
  TbxPortDispose(port);
  return picture;
}

int32_t ClipboardBridgeCallback(int16_t operation, uint32_t format, void* /*context*/,
                                TbxHandle destination, OSType type, const void* data,
                                int32_t* length) {
  Bridge& b = B();
  Prepare(type);
  int32_t ignored = 0;
  if (length == nullptr) length = &ignored;
  switch (operation) {
    case -1: DisposeCachedPicture(); return 1;
    case 0:
      // No metafile formats here: a pending conversion has nothing to make.
      b.state.conversionPending = false;
      GetScrapFlavor(type, destination, length);
      return 1;
    case 1:
      if (PutScrapFlavor(*length, type, data) == 0) return 0;
      ++b.state.changeCount;
      b.state.lastSize = *length;
      return 1;
    case 2:
      if (!ProgramStartUpFinished()) {
        b.state.conversionPending = true;
        return 0;
      }
      DisposeCachedPicture();
      if (format == kTbxCfText) {
        ++b.state.changeCount;
        b.state.textPresent = true;
        return 1;
      }
      return format == kTbxCfBitmap ? 1 : 0;
    case 3:
      TbxLayerOptionSet(6, 0);
      b.state.option6 = 0;
      return 1;
    case 4:
      TbxLayerOptionSet(6, 64);
      b.state.option6 = 64;
      return 1;
    default: return 0;
  }
}

void InstallClipboardBridge() { TbxClipboardBridgeSet(&ClipboardBridgeCallback); }

void RemoveClipboardBridge() {
  if (TbxClipboardBridgeGet() == &ClipboardBridgeCallback) TbxClipboardBridgeSet(nullptr);
}

const ClipboardBridgeState& GetClipboardBridgeState() { return B().state; }

void ResetClipboardBridge() {
  Bridge& b = B();
  DisposeCachedPicture();
  if (b.table) TbxHandleDispose(b.table);
  b = Bridge{};
}
