#include "gui/controls/drop_down.h"

#include <algorithm>
#include <new>
#include <string>

#include "gui/frames/command.h"
#include "gui/frames/key_switch.h"
#include "gui/frames/vwindow.h"
#include "kernel/values/varray_value.h"
#include "kernel/values/vstring_kinds.h"
#include "platform/tbx_input.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"

namespace {

constexpr int32_t kMostLines = 7;
constexpr uint16_t kEveryEvent = 0xFFFF;

}  // namespace

// --- The list ------------------------------------------------------------------------------

VTextDropDownList::VTextDropDownList(VViewScroller* scroller, VArrayValue* items,
                                     int32_t lineHeight)
    : VScrolledView(scroller), items_(items), lineHeight_(std::max(1, lineHeight)) {
  SetFit(true, false);
  SetVerticalExtent(CountItems() * lineHeight_, 0);
}

int32_t VTextDropDownList::CountItems() const { return items_ != nullptr ? items_->GetCount() : 0; }

std::string VTextDropDownList::GetItemText(int32_t item) const {
  if (item < 1 || item > CountItems()) return std::string();
  VText text;
  items_->GetString(&text, nullptr, item);
  char buffer[1024];
  text.ToCString(buffer, sizeof buffer, kEncodingUtf8);
  return buffer;
}

int32_t VTextDropDownList::ItemAt(const VPoint& point) const {
  if (point.h < 0 || point.h >= GetWidth() || point.v < 0 || point.v >= GetHeight()) return 0;
  const int32_t item = (point.v + GetScrollOffset().v) / lineHeight_ + 1;
  return item <= CountItems() ? item : 0;
}

void VTextDropDownList::SetCurrentItem(int32_t item, int16_t redraw) {
  const int32_t count = CountItems();
  if (count == 0) return;
  item = std::clamp(item, 1, count);
  if (item == current_) return;
  current_ = item;
  const int32_t top = (item - 1) * lineHeight_, v = GetScrollOffset().v;
  if (top < v) {
    SetVerticalPosition(top, 0);
  } else if (top + lineHeight_ > v + GetHeight()) {
    SetVerticalPosition(top + lineHeight_ - GetHeight(), 0);
  }
  if (auto* scroller = dynamic_cast<VViewScroller*>(parent_)) scroller->Layout();
  Invalidate(redraw);
}

void VTextDropDownList::DrawContent(VPainter* painter) {
  const int32_t v = GetScrollOffset().v, width = GetWidth();
  painter->SetFillColorIndex(kLookBackground);
  painter->PaintRect(0, 0, width, GetHeight());
  const TbxFontMetrics metrics = painter->TextMetrics();
  const int32_t first = v / lineHeight_ + 1;
  const int32_t last = std::min(CountItems(), (v + GetHeight()) / lineHeight_ + 1);
  for (int32_t item = first; item <= last; ++item) {
    const int32_t top = (item - 1) * lineHeight_ - v;
    const bool hilited = item == current_;
    if (hilited) {
      painter->SetFillColorIndex(kLookSelectedBack);
      painter->PaintRect(0, top, width, lineHeight_);
    }
    painter->SetTextColorRGB(painter->GetTableColor(hilited ? kLookSelectedText : kLookText));
    painter->DrawText(2, top + (lineHeight_ + metrics.ascent - metrics.descent) / 2,
                      GetItemText(item));
  }
}

bool VTextDropDownList::DoClick(VClic& click) {
  const int32_t item = ItemAt(VPoint{click.h - GetScrollOffset().h, click.v - GetScrollOffset().v});
  if (item == 0) return true;
  SetCurrentItem(item, 2);
  Notify(this, kNotifyDropDownChosen, item);
  return true;
}

// --- The drop-down ---------------------------------------------------------------------------

VDropDown::VDropDown(VView* parent, int32_t commandNumber)
    : VView(parent), commandNumber_(commandNumber) {}

VDropDown::~VDropDown() { CloseList(); }

VCommand* VDropDown::GetChoiceCommand() const {
  return parent_ != nullptr ? parent_->GetCommand(commandNumber_) : nullptr;
}

bool VDropDown::ContainsItems() const {
  VCommand* command = GetChoiceCommand();
  return command != nullptr && command->GetParameterArray() != nullptr &&
         command->GetParameterArray()->GetCount() >= 1;
}

int32_t VDropDown::GetListHeight() const {
  VCommand* command = GetChoiceCommand();
  const int32_t n = command != nullptr && command->GetParameterArray() != nullptr
                        ? command->GetParameterArray()->GetCount()
                        : 0;
  return std::min(n, kMostLines) * lineHeight_;
}

void VDropDown::OpenList(VView* frame) {
  VCommand* command = GetChoiceCommand();
  if (command == nullptr || frame == nullptr) return;
  VArrayValue* items = command->GetParameterArray();
  const bool bar = items != nullptr && items->GetCount() > kMostLines;
  const VRect all(0, 0, frame->GetWidth(), frame->GetHeight());
  scroller_ = new (std::nothrow) VViewScroller(frame, &all, bar, false, 0);
  if (scroller_ == nullptr) return;
  list_ = new (std::nothrow) VTextDropDownList(scroller_, items, lineHeight_);
  if (list_ != nullptr) scroller_->SetScrolledView(list_, true);
}

void VDropDown::CloseList() {
  if (scroller_ != nullptr) {
    scroller_->Close();
    delete scroller_;
  }
  scroller_ = nullptr;
  list_ = nullptr;
  if (popup_ != nullptr) {
    popup_->Close();
    delete popup_;
  }
  popup_ = nullptr;
}

int32_t VDropDown::ItemOfValue() const {
  VCommand* command = GetChoiceCommand();
  if (command == nullptr || command->GetValue() == nullptr || list_ == nullptr) return 1;
  VText value;
  command->GetValue()->GetString(&value, nullptr, -1);
  char buffer[1024];
  value.ToCString(buffer, sizeof buffer, kEncodingUtf8);
  for (int32_t item = 1; item <= list_->CountItems(); ++item) {
    if (list_->GetItemText(item) == buffer) return item;
  }
  return 1;
}

void VDropDown::Choose() {
  if (list_ == nullptr) return;
  if (cancelled_) {
    list_->SetCurrentItem(openedItem_, 0);
    return;
  }
  if (chosen_) return;
  chosen_ = 1;
  VCommand* command = GetChoiceCommand();
  if (command == nullptr) return;
  auto* text = new (std::nothrow) VText;
  if (text == nullptr) return;
  const std::string chosen = list_->GetItemText(list_->GetCurrentItem());
  text->FromCString(chosen.c_str(), kEncodingUtf8);
  command->SetValueInGroup(nullptr, text, true, 0);
  if (parent_ != nullptr) parent_->Notify(this, command->GetNumber(), 0);
}

bool VDropDown::DoClick(VClic&) {
  Run();
  return true;
}

int16_t VDropDown::HandleKeyDown(const VKeySwitch& key) {
  if (!takesKeys_ || list_ == nullptr) return 1;
  switch (key.GetKey()) {
    case kKeyTab: return 1;
    case kKeyReturn:
    case kKeyEnter: tracking_ = 0; return 0;
    case kKeyEscape:
      cancelled_ = 1;
      tracking_ = 0;
      return 0;
    case kKeyUp: list_->MoveCurrentItem(-1); return 0;
    case kKeyDown: list_->MoveCurrentItem(1); return 0;
    default: return 1;
  }
}

bool VDropDown::Notify(VFrame* sender, int32_t code, intptr_t data) {
  if (code == kNotifyDropDownChosen && list_ != nullptr && sender == list_) {
    tracking_ = 0;
    return true;
  }
  return VView::Notify(sender, code, data);
}

// While the opening press is held the item under the mouse is hilited; a
// release over an item chooses it.
void VDropDown::TrackHeldPress() {
  if (popup_ == nullptr || list_ == nullptr) return;
  const auto itemUnder = [&](const TbxPoint& where) {
    const VPoint at = list_->GetGlobalPosition();
    return list_->ItemAt(VPoint{where.h - at.h, where.v - at.v});
  };
  TbxPoint where{};
  while (TbxMouseButtonHeld()) {
    TbxMouseGetGlobal(&where);
    const int32_t item = itemUnder(where);
    if (item != 0) list_->SetCurrentItem(item, 2);
  }
  TbxMouseGetGlobal(&where);
  TbxEvent up{};
  if (TbxEventAvail(uint16_t(1 << kTbxMouseUp), &up)) {
    TbxEventNext(uint16_t(1 << kTbxMouseUp), &up, 0);
    where = up.where;
  }
  if (itemUnder(where) != 0) {
    list_->SetCurrentItem(itemUnder(where), 2);
    tracking_ = 0;
  }
}

namespace {

// A window is drawn through its frames (its own invalidation does nothing):
// each one draws what shows of it now.
void DrawWindowNow(VWindow* window) {
  for (VFrame* frame : window->Children())
    if (frame->IsVisible()) frame->Invalidate(2);
}

}  // namespace

void VDropDown::Run() {
  if (!ContainsItems() || popup_ != nullptr) return;
  // The press that opens the list is this one: it is not a press in the
  // loop.
  TbxEventsFlush(uint16_t(1 << kTbxMouseDown), 0);
  popup_ = new (std::nothrow) VWindow(this, kWindowPopup, false, false, false);
  if (popup_ == nullptr) return;
  const VPoint at = GetGlobalPosition();
  popup_->SetPosition(at.h, at.v + GetHeight(), 0);
  popup_->SetSize(GetListWidth(), GetListHeight(), 0);
  popup_->SetVisible(true);
  OpenList(popup_);
  if (list_ == nullptr) {
    CloseList();
    return;
  }
  tracking_ = 1;
  cancelled_ = 0;
  chosen_ = 0;
  openedItem_ = ItemOfValue();
  list_->SetCurrentItem(openedItem_, 0);
  DrawWindowNow(popup_);
  TrackHeldPress();
  while (tracking_) {
    TbxEvent event{};
    const bool got = TbxEventNext(kEveryEvent, &event, 2);
    if (!got || event.what == kTbxNullEvent) {
      if (tbx::InputSourceDone()) {
        cancelled_ = 1;
        tracking_ = 0;
      }
      continue;
    }
    switch (event.what) {
      case kTbxMouseDown: {
        const VPoint inside = popup_->GetGlobalPosition();
        VClic click(event.where.h - inside.h, event.where.v - inside.v, event.when, 0);
        if (!popup_->GetLocalBounds().Contains(click)) {
          cancelled_ = 1;
          tracking_ = 0;
          break;
        }
        popup_->DispatchClick(click);
        break;
      }
      case kTbxKeyDown:
      case kTbxAutoKey: {
        VKeySwitch key(event);
        HandleKeyDown(key);
        break;
      }
      case kTbxUpdateEvt: {
        // The windows are drawn again while the loop holds the events: the
        // pop-up and whatever it uncovers.
        const TbxWindow window = TbxWindow(event.message);
        TbxWindowBeginUpdate(window);
        TbxWindowEndUpdate(window);
        VWindow* shown = popup_->GetPort() == window ? popup_ : FindWindowByHWND(window);
        if (shown != nullptr) DrawWindowNow(shown);
        break;
      }
      case kTbxWheelEvent: {
        VClic wheel(0, 0, event.when, 0);
        wheel.SetWheelDelta(int16_t(event.message & 0xFFFF));
        if (scroller_ != nullptr) scroller_->DispatchWheel(wheel);
        break;
      }
      default: break;
    }
  }
  Choose();
  CloseList();
}
