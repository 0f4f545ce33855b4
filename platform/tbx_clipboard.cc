// The system clipboard and the scrap of flavours over it.
#include "platform/tbx_clipboard.h"

#include <cstring>
#include <map>

#include "platform/handle_state_saver.h"
#include "platform/mac_roman.h"
#include "platform/tbx_memory.h"

namespace {

constexpr OSErr kNoType = -102;
constexpr int16_t kRelease = -1, kGet = 0, kPut = 1, kChanged = 2;
constexpr OSType kText = TbxFourCC("TEXT");

struct State {
  std::map<uint32_t, std::vector<uint8_t>> data;
  std::map<std::string, uint32_t> names;
  uint32_t nextFormat = kTbxFirstRegisteredFormat;
  uint32_t changes = 0;
  TbxClipboardBridge bridge = nullptr;
  bool changedOutside = false;
  int32_t dib[4] = {};
};

State& S() {
  static State state;
  return state;
}

uint32_t FlavourFormat(OSType type) {
  std::string name = "MAC ";
  for (int shift = 24; shift >= 0; shift -= 8) name.push_back(char(type >> shift));
  return TbxSystemClipboardRegisterFormat(name);
}

// Mac Roman text with CR line ends as UTF-8 with LF, and back.
std::vector<uint8_t> TextToNative(const uint8_t* text, int32_t length) {
  std::string out;
  for (int32_t i = 0; i < length; ++i) {
    if (text[i] == '\r') {
      out.push_back('\n');
      if (i + 1 < length && text[i + 1] == '\n') ++i;
    } else {
      out += tbx::MacRomanToUtf8(text + i, 1);
    }
  }
  return std::vector<uint8_t>(out.begin(), out.end());
}

std::vector<uint8_t> TextFromNative(const std::vector<uint8_t>& utf8) {
  std::string text(utf8.begin(), utf8.end());
  std::string mac;
  if (!tbx::Utf8ToMacRoman(text, &mac)) {
    // Characters Mac Roman lacks: each byte that is not plain ASCII is a '?'.
    mac.clear();
    for (unsigned char c : text) {
      if (c < 0x80) mac.push_back(char(c));
      else if ((c & 0xC0) != 0x80) mac.push_back('?');
    }
  }
  std::vector<uint8_t> out;
  for (size_t i = 0; i < mac.size(); ++i) {
    if (mac[i] == '\n') {
      if (!out.empty() && out.back() == '\r') continue;
      out.push_back('\r');
    } else {
      out.push_back(uint8_t(mac[i]));
    }
  }
  return out;
}

// The flavour as the layer keeps it itself: the bytes after the length.
bool OwnFlavour(OSType type, std::vector<uint8_t>* out) {
  std::vector<uint8_t> block;
  if (!TbxSystemClipboardGet(FlavourFormat(type), &block) || block.size() < 4) {
    if (type != kText || !TbxSystemClipboardGet(kTbxCfText, &block)) return false;
    *out = TextFromNative(block);
    return true;
  }
  uint32_t length = 0;
  std::memcpy(&length, block.data(), 4);
  // The length in front is believed only within the block.
  const size_t have = block.size() - 4;
  out->assign(block.begin() + 4,
              block.begin() + 4 + std::ptrdiff_t(std::min<size_t>(length, have)));
  return true;
}

int32_t Deliver(const std::vector<uint8_t>& bytes, TbxHandle destination, int32_t* offset) {
  const int32_t from = offset ? std::max<int32_t>(*offset, 0) : 0;
  const int32_t size = int32_t(bytes.size());
  const int32_t count = from < size ? size - from : 0;
  if (!destination) return size;
  if (!TbxHandleIsValid(destination)) return kNilHandleErr;
  TbxHandleSetSize(destination, count);
  if (TbxMemoryError() != kNoErr) return kMemFullErr;
  if (count > 0) {
    HandleStateSaver saver(destination);
    std::memcpy(saver.data(), bytes.data() + from, size_t(count));
  }
  if (offset) *offset = from + count;
  return count;
}

int32_t CallBridge(int16_t op, uint32_t format, TbxHandle destination, OSType type,
                   const void* data, int32_t* length) {
  TbxClipboardBridge bridge = S().bridge;
  return bridge ? bridge(op, format, nullptr, destination, type, data, length) : 0;
}

}  // namespace

uint32_t TbxSystemClipboardRegisterFormat(const std::string& name) {
  if (name.empty()) return 0;
  auto [it, added] = S().names.emplace(name, S().nextFormat);
  if (added) ++S().nextFormat;
  return it->second;
}

std::string TbxSystemClipboardFormatName(uint32_t format) {
  for (const auto& [name, number] : S().names) {
    if (number == format) return name;
  }
  return std::string();
}

void TbxSystemClipboardEmpty() {
  S().data.clear();
  ++S().changes;
}

OSErr TbxSystemClipboardSet(uint32_t format, const void* data, int32_t length) {
  if (format == 0 || length < 0 || (length > 0 && !data)) return kParamErr;
  const auto* bytes = static_cast<const uint8_t*>(data);
  S().data[format].assign(bytes, bytes + length);
  ++S().changes;
  return kNoErr;
}

bool TbxSystemClipboardGet(uint32_t format, std::vector<uint8_t>* out) {
  auto it = S().data.find(format);
  if (it == S().data.end()) return false;
  if (out) *out = it->second;
  return true;
}

std::vector<uint32_t> TbxSystemClipboardFormats() {
  std::vector<uint32_t> formats;
  for (const auto& [format, bytes] : S().data) formats.push_back(format);
  return formats;
}

uint32_t TbxSystemClipboardChangeCount() { return S().changes; }

void TbxClipboardBridgeSet(TbxClipboardBridge bridge) { S().bridge = bridge; }
TbxClipboardBridge TbxClipboardBridgeGet() { return S().bridge; }

int32_t TbxClipboardGet(TbxHandle destination, OSType type, int32_t* offset) {
  int32_t length = 0;
  if (CallBridge(kGet, 0, destination, type, nullptr, &length) == 1) return length;
  std::vector<uint8_t> bytes;
  if (!OwnFlavour(type, &bytes)) return kNoType;
  return Deliver(bytes, destination, offset);
}

OSErr TbxClipboardPut(int32_t length, OSType type, const void* data) {
  if (length < 0 || (length > 0 && !data)) return kParamErr;
  int32_t inOut = length;
  if (CallBridge(kPut, 0, TbxHandle{}, type, data, &inOut) == 1) return kNoErr;
  std::vector<uint8_t> block(4 + size_t(length));
  const auto stored = uint32_t(length);
  std::memcpy(block.data(), &stored, 4);
  if (length > 0) std::memcpy(block.data() + 4, data, size_t(length));
  // One change however many formats the flavour takes.
  S().data[FlavourFormat(type)] = std::move(block);
  if (type == kText) S().data[kTbxCfText] = TextToNative(static_cast<const uint8_t*>(data), length);
  ++S().changes;
  return kNoErr;
}

OSErr TbxClipboardClear() {
  TbxSystemClipboardEmpty();
  return kNoErr;
}

int32_t TbxClipboardGetInfo() { return int32_t(S().changes); }

void TbxClipboardChanged() {
  for (uint32_t format : TbxSystemClipboardFormats()) {
    int32_t length = 0;
    CallBridge(kChanged, format, TbxHandle{}, 0, nullptr, &length);
  }
}

void TbxClipboardEnd() {
  int32_t length = 0;
  CallBridge(kRelease, 0, TbxHandle{}, 0, nullptr, &length);
}

void TbxClipboardDibFormats(int32_t a, int32_t b, int32_t c, int32_t d) {
  S().dib[0] = a;
  S().dib[1] = b;
  S().dib[2] = c;
  S().dib[3] = d;
}

namespace tbx {

void ClipboardSetByOtherProgram(uint32_t format, const void* data, int32_t length) {
  TbxSystemClipboardEmpty();
  TbxSystemClipboardSet(format, data, length);
  S().changedOutside = true;
}

bool TakeClipboardChangedOutside() {
  const bool changed = S().changedOutside;
  S().changedOutside = false;
  return changed;
}

void ResetClipboard() { S() = State{}; }

}  // namespace tbx
