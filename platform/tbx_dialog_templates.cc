// Reading 'DLOG', 'ALRT' and 'DITL' records.
#include "platform/tbx_dialog_templates.h"

namespace {

constexpr size_t kBoundsSize = 8;
constexpr size_t kItemHeaderSize = 4 + 8 + 1 + 1;  // placeholder, box, kind, length

int16_t Be16(const uint8_t* p) { return int16_t((p[0] << 8) | p[1]); }
int32_t Be32(const uint8_t* p) {
  return int32_t((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]);
}
TbxRect RectAt(const uint8_t* p) { return TbxRect{Be16(p), Be16(p + 2), Be16(p + 4), Be16(p + 6)}; }

bool HoldsText(uint8_t kind) {
  return kind == kTbxButtonItem || kind == kTbxCheckBoxItem || kind == kTbxRadioButtonItem ||
         kind == kTbxStaticTextItem || kind == kTbxEditTextItem;
}
bool HoldsResourceId(uint8_t kind) {
  return kind == kTbxIconItem || kind == kTbxPictureItem || kind == kTbxResourceControlItem;
}

}  // namespace

bool TbxDialogTemplateDecode(const uint8_t* data, size_t size, TbxDialogTemplate* out) {
  if (!data || size < kBoundsSize) return false;
  TbxDialogTemplate t;
  t.bounds = RectAt(data);
  // Each later field is taken only when the record holds all of it.
  if (size >= 10) t.procId = Be16(data + 8);
  if (size >= 11) t.visible = data[10] != 0;
  if (size >= 13) t.goAway = data[12] != 0;
  if (size >= 18) t.refCon = Be32(data + 14);
  if (size >= 20) t.itemsId = Be16(data + 18);
  if (size >= 21 && size >= 21u + data[20]) {
    t.title.assign(reinterpret_cast<const char*>(data + 21), data[20]);
  }
  *out = t;
  return true;
}

bool TbxControlTemplateDecode(const uint8_t* data, size_t size, TbxControlTemplate* out) {
  constexpr size_t kFixedSize = kBoundsSize + 2 + 2 + 2 + 2 + 2 + 4;
  if (!data || size < kFixedSize) return false;
  TbxControlTemplate t;
  t.rect = RectAt(data);
  t.value = Be16(data + 8);
  t.visible = data[10] != 0;
  t.maximum = Be16(data + 12);
  t.minimum = Be16(data + 14);
  t.procId = Be16(data + 16);
  t.refCon = Be32(data + 18);
  if (size > kFixedSize) {
    if (size - kFixedSize - 1 < data[kFixedSize]) return false;
    t.title.assign(reinterpret_cast<const char*>(data + kFixedSize + 1), data[kFixedSize]);
  }
  *out = t;
  return true;
}

bool TbxAlertTemplateDecode(const uint8_t* data, size_t size, TbxAlertTemplate* out) {
  if (!data || size < 12) return false;
  out->bounds = RectAt(data);
  out->itemsId = Be16(data + 8);
  out->stages = uint16_t(Be16(data + 10));
  return true;
}

bool TbxItemListDecode(const uint8_t* data, size_t size, std::vector<TbxDialogItemTemplate>* out) {
  out->clear();
  if (size == 0) return true;
  if (!data || size < 2) return false;
  const int32_t count = int32_t(Be16(data)) + 1;
  if (count < 0) return false;
  size_t at = 2;
  for (int32_t i = 0; i < count; ++i) {
    if (size - at < kItemHeaderSize) return false;
    TbxDialogItemTemplate item;
    item.box = RectAt(data + at + 4);
    const uint8_t kind = data[at + 12];
    item.kind = uint8_t(kind & ~kTbxItemDisabled);
    item.enabled = (kind & kTbxItemDisabled) == 0;
    const size_t length = data[at + 13];
    at += kItemHeaderSize;
    if (size - at < length) return false;
    if (HoldsText(item.kind)) {
      item.text.assign(reinterpret_cast<const char*>(data + at), length);
    } else if (HoldsResourceId(item.kind) && length >= 2) {
      item.resourceId = Be16(data + at);
    }
    at += length + (length & 1);
    if (at > size) at = size;  // the last item's pad byte may be left out
    out->push_back(std::move(item));
  }
  return true;
}

TbxAlertStage TbxAlertStageOf(uint16_t stages, int16_t stage) {
  const int16_t s = stage < 1 ? 1 : stage > 4 ? 4 : stage;
  const unsigned bits = (stages >> (4 * (s - 1))) & 0xF;
  return TbxAlertStage{int16_t((bits & 8) ? 2 : 1), (bits & 4) != 0, int16_t(bits & 3)};
}
