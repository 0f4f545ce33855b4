// A header's icon picture and its drawing: the column-header element, the
// icon at the left or the right edge, and the title in the header's font.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "drawing/appearance/element_drawing.h"
#include "drawing/looks/appearance_manager.h"
#include "drawing/looks/look_handler.h"
#include "drawing/painters/vpainter.h"
#include "drawing/pictures/picture_library.h"
#include "grid/model/grid_column.h"
#include "gui/engine/pict_data.h"
#include "language/interpreter/text_references.h"
#include "language/variables/variable_access.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

constexpr TbxResType kPictType = TbxFourCC("PICT");

std::unique_ptr<VPictData> PictureOf(TbxHandle h) {
  if (!h || TbxHandleGetSize(h) <= 0) return nullptr;
  HandleStateSaver lock(h);
  return std::make_unique<VPictData>(lock.data(), TbxHandleGetSize(h));
}

bool NumberOf(const std::string& text, int16_t* id) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (end == nullptr || *end != '\0' || value < INT16_MIN || value > INT16_MAX) return false;
  *id = int16_t(value);
  return true;
}

// The header's state as the column-header element's state value.
int16_t ElementState(uint8_t state, bool pressed) {
  if (pressed) return kElementStatePushed;
  switch (state) {
    case 1: return kElementStatePushed;
    case 2: return 3;
    case 3: return -96;
    default: return 0;
  }
}

// The sort mark's width: the look's (the default look's is 8).
int32_t SortMarkWidth() {
  const int32_t width = CurrentLookOrDefault().GetMetric(kMetricSortMarkWidth);
  return width > 0 ? width : 8;
}

// The sort mark: a small triangle at the header's right edge, pointing up
// for an ascending sort and down for a descending one.
void DrawSortMark(VPainter* painter, const VRect& rect, bool ascending) {
  const int32_t width = SortMarkWidth();
  if (rect.GetWidth() < 3 * width) return;
  const int32_t centre = rect.GetLeft() + rect.GetWidth() - width / 2 - 4;
  const int32_t top = rect.GetTop() + (rect.GetHeight() - 4) / 2;
  painter->SetPenColorRGB(0x505050);
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t half = ascending ? i : 3 - i;
    painter->DrawLine(centre - half, top + i, centre + half, top + i);
  }
}

}  // namespace

// A picture's frame size from its 10-byte header (16-bit size, then the
// frame top, left, bottom, right, big-endian); 0 by 0 when it is shorter.
void GridPictureSize(TbxHandle h, int16_t* width, int16_t* height) {
  *width = *height = 0;
  if (!h || TbxHandleGetSize(h) < 10) return;
  HandleStateSaver lock(h);
  const auto* b = static_cast<const uint8_t*>(lock.data());
  auto at = [&](int i) { return int16_t((b[i] << 8) | b[i + 1]); };
  *height = int16_t(std::max(0, at(6) - at(2)));
  *width = int16_t(std::max(0, at(8) - at(4)));
}

std::unique_ptr<VPictData> VGridHeader::GetPicture() const {
  switch (iconSource) {
    case 1: {
      if (icon.empty() || iconVariableKind == kGridVarNone || iconReference[0] == 0) return nullptr;
      ValueCell cell;
      if (!GetVariableValue(nullptr, int16_t(iconVariableKind), iconReference, &cell, nullptr,
                            nullptr, nullptr) ||
          cell.type != kValPicture) {
        return nullptr;
      }
      return PictureOf(CellDataHandle(cell));
    }
    case 2: {
      unsigned char name[256];
      name[0] = uint8_t(std::min<size_t>(icon.size(), 255));
      std::memcpy(name + 1, icon.data(), name[0]);
      int16_t id = FindPictureByName(name);
      if (id == -1 && !NumberOf(icon, &id)) return nullptr;
      return PictureOf(PseudoGetResource(kPictType, id, false));
    }
    case 3: {
      int16_t id = 0;
      if (!NumberOf(icon, &id)) return nullptr;
      return PictureOf(TbxResourceGet(kPictType, id));
    }
    default: return nullptr;
  }
}

void VGridHeader::Draw(VPainter* painter, const VRect& rect, const HeaderDrawing& how) {
  DrawLookElement(*painter, 39, ElementState(state, how.pressed), rect, nullptr);
  VRect content = rect;
  if (sortIndicator == 1 || sortIndicator == 2) {
    DrawSortMark(painter, rect, sortIndicator == 1);
    content.SetBounds(rect.GetLeft(), rect.GetTop(), rect.GetWidth() - SortMarkWidth() - 4,
                      rect.GetHeight());
  }
  if (pictureReload != 0) {
    picture_ = GetPicture();
    pictureReload = 0;
  }
  int32_t pictureLeft = 0, pictureRight = 0;
  if (picture_ && picture_->GetDataHandle()) {
    const VRect box(content.GetLeft() + 2, content.GetTop() + 3, content.GetWidth() - 4,
                    content.GetHeight() - 6);
    int16_t w = 0, h = 0;
    GridPictureSize(picture_->GetDataHandle(), &w, &h);
    const int32_t height = std::min<int32_t>(h, box.GetHeight());
    const int32_t width = std::min<int32_t>(w, box.GetWidth());
    const int32_t top = box.GetTop() + (box.GetHeight() - height) / 2;
    const int32_t left =
        iconPlacement == 2 ? box.GetLeft() + box.GetWidth() - width : box.GetLeft();
    painter->DrawPicture(picture_->GetDataHandle(), VRect(left, top, width, height));
    pictureLeft = left;
    pictureRight = left + width;
  }
  if (title.empty()) return;
  VGridFont font;
  GetEffectiveFont(&font);
  if (how.layoutView) font.RefreshFromStyleSheet();
  VRect text(content.GetLeft() + 2, content.GetTop() + 2, content.GetWidth() - 4,
             content.GetHeight() - 4);
  if (pictureRight > pictureLeft) {
    if (iconPlacement == 2) {
      text.SetBounds(text.GetLeft(), text.GetTop(), pictureLeft - text.GetLeft(), text.GetHeight());
    } else {
      const int32_t right = text.GetLeft() + text.GetWidth();
      text.SetBounds(pictureRight, text.GetTop(), right - pictureRight, text.GetHeight());
    }
  }
  if (font.color < 0) font.color = int32_t(how.unsetTextColor);
  if (font.alignment == 0) font.alignment = 3;
  unsigned char p[256];
  p[0] = uint8_t(std::min<size_t>(title.size(), 255));
  std::memcpy(p + 1, title.data(), p[0]);
  if (p[0] > 0 && p[1] == ':') ExpandStringListReference(p);
  font.DrawText(painter, std::string(reinterpret_cast<const char*>(p + 1), p[0]), text, 1,
                how.options);
}
