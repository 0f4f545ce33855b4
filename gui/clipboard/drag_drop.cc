#include "gui/clipboard/drag_drop.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "gui/frames/vview.h"
#include "gui/frames/vwindow.h"
#include "kernel/system/framework_neighbours.h"
#include "platform/tbx_memory.h"

namespace {

template <typename T>
T Read(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename T>
void Write(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

char16_t Lower(char16_t c) { return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c; }

bool SameName(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

}  // namespace

// --- Properties -------------------------------------------------------------------

VDragDropProperties::VDragDropProperties() {
  blockSize_ = kDragDropHeaderSize + kDragDropEntrySize;
  block_ = new (std::nothrow) uint8_t[size_t(blockSize_)]();
  if (block_ == nullptr) {
    blockSize_ = 0;
    return;
  }
  Write<uint16_t>(block_, 1);
  Write<uint16_t>(block_ + 22, 1);
}

VDragDropProperties::~VDragDropProperties() { delete[] block_; }

bool VDragDropProperties::SetFrom(const uint8_t* record, int32_t size) {
  if (record == nullptr || size < kDragDropHeaderSize) return false;
  const int32_t count = Read<uint16_t>(record + 24);
  const int32_t need = kDragDropHeaderSize + count * kDragDropEntrySize;
  if (need > size) return false;
  auto* copy = new (std::nothrow) uint8_t[size_t(need)];
  if (copy == nullptr) return false;
  std::memcpy(copy, record, size_t(need));
  Write<uint16_t>(copy + 22, uint16_t(count));
  delete[] block_;
  block_ = copy;
  blockSize_ = need;
  return true;
}

int32_t VDragDropProperties::GetCount() const {
  return block_ != nullptr ? Read<uint16_t>(block_ + 24) : 0;
}

int32_t VDragDropProperties::GetCapacity() const {
  return block_ != nullptr ? Read<uint16_t>(block_ + 22) : 0;
}

void VDragDropProperties::SetCount(int32_t count) { Write<uint16_t>(block_ + 24, uint16_t(count)); }

uint8_t* VDragDropProperties::Entry(int32_t index) const {
  return block_ + kDragDropHeaderSize + index * kDragDropEntrySize;
}

void VDragDropProperties::AddActions(uint32_t bits) {
  if (block_ != nullptr) Write<uint32_t>(block_ + 18, GetActions() | bits);
}

void VDragDropProperties::ClearActions() {
  if (block_ != nullptr) Write<uint32_t>(block_ + 18, 0);
}

uint32_t VDragDropProperties::GetActions() const {
  return block_ != nullptr ? Read<uint32_t>(block_ + 18) : 0;
}

void VDragDropProperties::GetMargins(int32_t* left, int32_t* top, int32_t* right,
                                     int32_t* bottom) const {
  *left = *top = *right = *bottom = 0;
  if (block_ == nullptr) return;
  *left = Read<int32_t>(block_ + 2);
  *top = Read<int32_t>(block_ + 6);
  *right = Read<int32_t>(block_ + 10);
  *bottom = Read<int32_t>(block_ + 14);
}

void VDragDropProperties::SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (block_ == nullptr) return;
  Write<int32_t>(block_ + 2, left);
  Write<int32_t>(block_ + 6, top);
  Write<int32_t>(block_ + 10, right);
  Write<int32_t>(block_ + 14, bottom);
}

std::u16string VDragDropProperties::GetFlavorName(int32_t index) const {
  if (index < 1 || index > GetCount()) return std::u16string();
  const uint8_t* e = Entry(index - 1);
  const int32_t length = std::min<int32_t>(Read<uint16_t>(e + 2), kDragDropNameUnits);
  std::u16string name(size_t(length), u'\0');
  if (length > 0) std::memcpy(name.data(), e + 4, size_t(length) * 2);
  return name;
}

int32_t VDragDropProperties::FindFlavor(const std::u16string& name) const {
  const std::u16string wanted = name.substr(0, kDragDropNameUnits);
  for (int32_t i = 1; i <= GetCount(); ++i)
    if (SameName(GetFlavorName(i), wanted)) return i;
  return 0;
}

bool VDragDropProperties::Reserve(int32_t entries) {
  const int32_t size = kDragDropHeaderSize + entries * kDragDropEntrySize;
  auto* grown = new (std::nothrow) uint8_t[size_t(size)]();
  if (grown == nullptr) return false;
  if (block_ != nullptr) std::memcpy(grown, block_, size_t(std::min(size, blockSize_)));
  delete[] block_;
  block_ = grown;
  blockSize_ = size;
  Write<uint16_t>(block_ + 22, uint16_t(entries));
  return true;
}

bool VDragDropProperties::AddFlavor(uint8_t provide, uint8_t accept, const std::u16string& name) {
  if (block_ == nullptr) return false;
  if (const int32_t found = FindFlavor(name); found != 0) {
    uint8_t* e = Entry(found - 1);
    e[0] |= provide;
    e[1] |= accept;
    return true;
  }
  const int32_t count = GetCount();
  if (count >= 0xFFFF) return false;
  if (count >= GetCapacity() && !Reserve(count + 1)) return false;
  uint8_t* e = Entry(count);
  std::memset(e, 0, kDragDropEntrySize);
  const int32_t length = std::min<int32_t>(int32_t(name.size()), kDragDropNameUnits);
  Write<uint16_t>(e + 2, uint16_t(length));
  if (length > 0) std::memcpy(e + 4, name.data(), size_t(length) * 2);
  e[0] = provide;
  e[1] = accept;
  SetCount(count + 1);
  return true;
}

uint8_t VDragDropProperties::GetProvideFlags(const std::u16string& name) const {
  const int32_t i = FindFlavor(name);
  return i != 0 ? Entry(i - 1)[0] : 0;
}

uint8_t VDragDropProperties::GetAcceptFlags(const std::u16string& name) const {
  const int32_t i = FindFlavor(name);
  return i != 0 ? Entry(i - 1)[1] : 0;
}

int32_t VDragDropProperties::CountFlavors(bool provide, bool accept) const {
  int32_t n = 0;
  for (int32_t i = 0; i < GetCount(); ++i) {
    const uint8_t* e = Entry(i);
    if ((provide && e[0] != 0) || (accept && e[1] != 0)) ++n;
  }
  return n;
}

void VDragDropProperties::RemoveEntry(int32_t index) {
  const int32_t count = GetCount();
  std::memmove(Entry(index), Entry(index + 1), size_t(count - 1 - index) * kDragDropEntrySize);
  std::memset(Entry(count - 1), 0, kDragDropEntrySize);
  SetCount(count - 1);
}

void VDragDropProperties::RemoveProvidedFlavors() {
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    uint8_t* e = Entry(i);
    if (e[0] == 0) continue;
    if (e[1] == 0) RemoveEntry(i);
    else e[0] = 0;
  }
}

void VDragDropProperties::RemoveAcceptedFlavors() {
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    uint8_t* e = Entry(i);
    if (e[1] == 0) continue;
    if (e[0] == 0) RemoveEntry(i);
    else e[1] = 0;
  }
}

bool VDragDropProperties::Accepts(VDragger* drag) const {
  auto* dd = dynamic_cast<VDragDropDragger*>(drag);
  if (dd == nullptr || (dd->GetAllowedActions() & GetActions()) == 0) return false;
  const VDragDropProperties* source = dd->GetDragProperties();
  if (source == nullptr && dd->GetSourceFrame() != nullptr)
    source = dd->GetSourceFrame()->GetDragDropProperties();
  if (source == nullptr) return false;
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (Entry(i)[1] == 0) continue;
    if (source->GetProvideFlags(GetFlavorName(i + 1)) != 0) return true;
  }
  return false;
}

bool VFrame::AcceptsDrop(VDragger* drag) {
  const VDragDropProperties* properties = GetDragDropProperties();
  return properties != nullptr && properties->Accepts(drag);
}

// --- The drag scrap -------------------------------------------------------------------

VDragScrap::~VDragScrap() {
  for (TbxHandle h : handles_) TbxHandleDispose(h);
}

bool VDragScrap::HasFlavor(OSType type) {
  return std::find(types_.begin(), types_.end(), type) != types_.end();
}

TbxHandle VDragScrap::GetFlavorData(OSType type) {
  for (size_t i = 0; i < types_.size(); ++i)
    if (types_[i] == type) return handles_[i];
  return TbxHandle{};
}

int32_t VDragScrap::GetFlavorSize(OSType type) {
  const TbxHandle h = GetFlavorData(type);
  return h ? TbxHandleGetSize(h) : 0;
}

bool VDragScrap::PutFlavor(OSType type, const void* data, int32_t length) {
  if (length < 0 || (length > 0 && data == nullptr)) return false;
  const TbxHandle h = TbxHandleNew(length);
  if (!h) return false;
  if (length > 0) std::memcpy(TbxHandleDeref(h), data, size_t(length));
  handles_.push_back(h);
  types_.push_back(type);
  return true;
}

// --- The dragger --------------------------------------------------------------------------

VDragDropDragger::VDragDropDragger(VFrame* source, const VClic& click, uint32_t allowedActions)
    : VDragger(source, click), allowedActions_(allowedActions) {
  data_ = 3;
  SetDropLocator(new (std::nothrow) VDragDropLocator);
}

VDragDropDragger::~VDragDropDragger() {
  delete dragProperties_;
  delete scrap_;
}

VDragScrap* VDragDropDragger::GetScrap() {
  if (scrap_ == nullptr) scrap_ = new (std::nothrow) VDragScrap(this);
  return scrap_;
}

void VDragDropDragger::SetDragProperties(VDragDropProperties* properties) {
  if (properties == dragProperties_) return;
  delete dragProperties_;
  dragProperties_ = properties;
}

void VDragDropDragger::NotifyFrame(VFrame* frame, const VPoint& screen, int16_t phase,
                                   DragDropInfo* info) {
  if (frame == nullptr) return;
  const VPoint at = frame->GetGlobalPosition();
  const VPoint local{screen.h - at.h, screen.v - at.v};
  told_.push_back(Told{frame, phase, local});
  frame->DragEvent(this, local, phase, info);
}

void VDragDropDragger::BeginDrag(DragDropInfo* info) {
  if (IsShowingFeedback()) {
    SetDragCursor(601);
    if (gCursor != nullptr) gCursor->Set(601);
  }
  if (VFrame* target = GetTargetFrame()) NotifyFrame(target, GetMouseScreen(), 0, info);
}

void VDragDropDragger::TrackDrag(VFrame* oldTarget, VFrame* newTarget, int32_t dx, int32_t dy,
                                 DragDropInfo* info) {
  const VPoint p = GetMouseScreen();
  const VPoint q{p.h - dx, p.v - dy};
  if (IsShowingFeedback()) HideFeedback(true);
  if (oldTarget == newTarget && newTarget != nullptr && within_.Contains(p)) {
    NotifyFrame(newTarget, p, 2, info);
  } else {
    if (oldTarget != nullptr) NotifyFrame(oldTarget, q, 1, info);
    if (newTarget != nullptr) NotifyFrame(newTarget, p, 0, info);
  }
  if (auto* shape = dynamic_cast<VShape*>(GetFeedback())) shape->Move(dx, dy);
  if (IsShowingFeedback()) HideFeedback(false);
}

void VDragDropDragger::EndDrag(VFrame* target, DragDropInfo* info) {
  if (target == nullptr) return;
  const VPoint p = GetMouseScreen();
  NotifyFrame(target, p, 1, info);
  const VPoint at = target->GetGlobalPosition();
  target->Drop(this, VPoint{p.h - at.h, p.v - at.v}, info);
}

void VDragDropDragger::HideFeedback(bool) {
  VPainter* painter = GetFeedbackPainter();
  auto* shape = dynamic_cast<VShape*>(GetFeedback());
  if (painter == nullptr || shape == nullptr) return;
  painter->SetLineStyle(kLineNotXor);
  painter->SetPenColorIndex(10);
  painter->SetPenPattern(kPatternGrey);
  painter->FrameShape(*shape);
  painter->SetLineStyle(kLineCopy);
  painter->SetPenPattern(kPatternSolid);
  painter->SetPenSize(1);
  if (GetSourceFrame() != nullptr) GetSourceFrame()->EndDrawing();
}

VFrame* VDragDropDragger::FindTarget(TbxWindow native, const VPoint& point) {
  VDropFrameLocator* locator = GetDropLocator();
  return locator != nullptr ? locator->FindDropTarget(this, native, point) : nullptr;
}

// --- The locator -----------------------------------------------------------------------------

VFrame* VDragDropLocator::FindDropTarget(VDragger* drag, TbxWindow native, const VPoint& point) {
  VFrame* frame = FindFrame(native, point);
  while (frame != nullptr) {
    if (frame->AcceptsDrop(drag)) return frame;
    frame = frame->GetParent();
  }
  return nullptr;
}
