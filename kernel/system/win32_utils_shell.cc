#include "kernel/system/win32_utils_shell.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/mac_roman.h"
#include "platform/shell_open.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

namespace {

constexpr const char* kDesktopOpener = "xdg-open";
constexpr int32_t kBlobInitialCapacity = 4096;

// A growable output buffer in a handle.  The first memory error is kept and
// ends later appends.
struct BlobWriter {
  TbxHandle handle;
  int32_t length = 0;
  int32_t capacity = 0;
  bool failed = false;
};

int32_t BlobWriterOpen(BlobWriter* writer) {
  *writer = BlobWriter{};
  writer->handle = TbxHandleNew(kBlobInitialCapacity);
  writer->failed = !writer->handle;
  writer->capacity = writer->failed ? 0 : kBlobInitialCapacity;
  return writer->capacity;
}

void BlobWriterAppend(BlobWriter* writer, const void* bytes, int32_t count) {
  if (writer->failed || count <= 0) return;
  if (count > writer->capacity - writer->length) {
    int64_t grown = int64_t(writer->capacity) * 2;
    while (grown - writer->length < count) grown *= 2;
    if (grown > INT32_MAX) {
      writer->failed = true;
      return;
    }
    TbxHandleSetSize(writer->handle, int32_t(grown));
    if (TbxHandleGetSize(writer->handle) != int32_t(grown)) {
      writer->failed = true;
      return;
    }
    writer->capacity = int32_t(grown);
  }
  TbxHandleLock(writer->handle);
  std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(writer->handle)) + writer->length, bytes,
              size_t(count));
  TbxHandleUnlock(writer->handle);
  writer->length += count;
}

void BlobWriterAppendByte(BlobWriter* writer, uint8_t byte) { BlobWriterAppend(writer, &byte, 1); }

void BlobWriterAppendCString(BlobWriter* writer, const char* text) {
  BlobWriterAppend(writer, text, int32_t(std::strlen(text)));
}

// The handle cut to the used length (the caller owns it); null after a
// memory error (the storage is freed).
TbxHandle BlobWriterDetach(BlobWriter* writer) {
  TbxHandle h = writer->handle;
  if (writer->failed) {
    if (h) TbxHandleDispose(h);
    h = TbxHandle{};
  } else {
    TbxHandleSetSize(h, writer->length);
  }
  *writer = BlobWriter{};
  return h;
}

// Toolbox text to ISO 8859-1: the program's 'ISO ' 0 table when it has one,
// else the same mapping taken from the Mac Roman character set (characters
// ISO 8859-1 lacks become '?').  Built once and kept.
const uint8_t* IsoTable() {
  static uint8_t table[256];
  static bool loaded = false;
  if (loaded) return table;
  TbxHandle resource = TbxResourceGet(TbxFourCC("ISO "), 0);
  if (resource && TbxHandleGetSize(resource) >= 256) {
    TbxHandleLock(resource);
    std::memcpy(table, TbxHandleDeref(resource), 256);
    TbxHandleUnlock(resource);
  } else {
    for (int c = 0; c < 256; ++c) {
      const char32_t u = tbx::MacRomanToUnicode(static_cast<unsigned char>(c));
      table[c] = u < 256 ? uint8_t(u) : uint8_t('?');
    }
  }
  loaded = true;
  return table;
}

bool NeedsEscape(uint8_t byte, bool colon) {
  switch (byte) {
    case 32:
    case 34:
    case 37:
    case 38:
    case 60:
    case 61:
    case 62:
    case 127: return true;
    case ':': return colon;
    default: return byte >= 128;
  }
}

bool BeginsWithMailto(const char* text) {
  static const char kPrefix[] = "mailto:";
  for (size_t i = 0; kPrefix[i]; ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != kPrefix[i]) return false;
  }
  return true;
}

}  // namespace

void ParseBrowserCommand(const char* command, char* out, size_t size) {
  if (size == 0) return;
  const std::string text = command ? command : "";
  std::string program = text;
  if (!text.empty() && text[0] == '"') {
    const size_t last = text.rfind('"');
    if (last > 0) program = text.substr(1, last - 1);
  } else {
    const size_t backslash = text.rfind('\\');
    if (backslash != std::string::npos && backslash > 0) {
      const size_t blank = text.find(' ', backslash);
      if (blank != std::string::npos) program = text.substr(0, blank);
    }
  }
  const size_t n = std::min(program.size(), size - 1);
  std::memcpy(out, program.data(), n);
  out[n] = 0;
}

const char* GetBrowserCommand() {
  static char command[256] = {};
  if (!command[0]) ParseBrowserCommand(kDesktopOpener, command, sizeof command);
  return command;
}

OSErr OpenDocumentOrURL(const char* text) {
  if (!text || !*text || text[0] == '-') return kParamErr;
  if (BeginsWithMailto(text)) return TbxShellOpen({kDesktopOpener, text}, kTbxShowHidden);
  return TbxShellOpen({GetBrowserCommand(), text}, kTbxShowNormal);
}

void ByteToHexPString(uint8_t byte, TbxPString out) {
  static const char kDigits[] = "0123456789ABCDEF";
  out[0] = 2;
  out[1] = uint8_t(kDigits[byte >> 4]);
  out[2] = uint8_t(kDigits[byte & 15]);
}

TbxHandle EncodeURLHandle(TbxHandle text, bool colon) {
  if (!text) return TbxHandle{};
  const uint8_t* iso = IsoTable();
  BlobWriter writer;
  if (BlobWriterOpen(&writer) == 0) return BlobWriterDetach(&writer);
  const int32_t size = TbxHandleGetSize(text);
  TbxHandleLock(text);
  const uint8_t* bytes = static_cast<const uint8_t*>(TbxHandleDeref(text));
  for (int32_t i = 0; i < size; ++i) {
    const uint8_t byte = iso[bytes[i]];
    if (!NeedsEscape(byte, colon)) {
      BlobWriterAppendByte(&writer, byte);
      continue;
    }
    uint8_t hex[3];
    ByteToHexPString(byte, hex);
    char escaped[4] = {'%', char(hex[1]), char(hex[2]), 0};
    BlobWriterAppendCString(&writer, escaped);
  }
  TbxHandleUnlock(text);
  return BlobWriterDetach(&writer);
}
