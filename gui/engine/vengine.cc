#include "gui/engine/vengine.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "drawing/looks/appearance_manager.h"
#include "gui/engine/design_res_file.h"
#include "gui/frames/vframe.h"
#include "kernel/files/resource_file.h"
#include "kernel/files/vfolder.h"
#include "platform/tbx_memory.h"
#include "kernel/intl/keyboard_host.h"

VMacResFile* gCurrentAppResFile = nullptr;

namespace {

// Bits of the host's settings answer.
constexpr uint32_t kFlagABit = 1u << 30;
constexpr uint32_t kFlagBBit = 1u << 29;
constexpr uint32_t kKeepUndefinedBit = 1u << 27;
constexpr uint32_t kFlagDBit = 1u << 26;
constexpr uint32_t kFlagEBit = 1u << 25;

// Sizes of the text fields: the 256-byte text at +10, the 82-byte name at
// +310 (81 characters).
constexpr int32_t kNameChars = 81;

void PutText(uint8_t* field, int32_t max, const VString& text) {
  text.ToPString(field, std::min<int32_t>(max, 255), kEncodingMacRoman);
}

void TakeText(const uint8_t* field, int32_t capacity, VString* out) {
  out->MakeEmpty(false);
  const int32_t n = std::min<int32_t>(field[0], capacity - 1);
  out->FromBlock(field, 1, n, kEncodingMacRoman);
}

}  // namespace

VEngine::VEngine(HostServiceEntry entry) : entry_(entry) {
  dialogs_ = new (std::nothrow) VChainListPtrOf<VObject*>;
  ReadHostInfo();
}

VEngine::~VEngine() {
  delete dialogs_;
  dialogs_ = nullptr;
  DeleteFiles();
}

void VEngine::DeleteFiles() {
  if (gCurrentAppResFile == appFile_) gCurrentAppResFile = nullptr;
  delete appFile_;
  appFile_ = nullptr;
  delete designFile_;
  designFile_ = nullptr;
}

bool VEngine::Call(int16_t service, PluginParamBlock* block) const {
  if (entry_ == nullptr) return false;
  entry_(service, block);
  return true;
}

bool VEngine::Ask(int16_t service, PluginParamBlock* block) const {
  return Call(service, block) && block->result == 0;
}

void VEngine::ReadHostInfo() {
  PluginParamBlock block{};
  const bool answered = Ask(kEngineHostSettings, &block);
  const uint32_t look = uint32_t(block.pointer);
  const uint32_t options = uint32_t(block.paramA);
  flagA_ = (look & kFlagABit) != 0;
  flagB_ = (look & kFlagBBit) != 0;
  keepUndefined_ = (options & kKeepUndefinedBit) != 0;
  flagD_ = (options & kFlagDBit) != 0;
  flagE_ = (options & kFlagEBit) != 0;
  hostValue_ = block.paramB;
  TakeText(block.text, int32_t(sizeof block.text), &hostText1_);
  TakeText(block.name, int32_t(sizeof block.name), &hostText2_);
  DeleteFiles();
  // A host that does not answer has no resource file to lend.
  const int16_t ref = answered ? int16_t(block.longOut) : int16_t(-1);
  appFile_ = new (std::nothrow) VMacResFile(ref);
  if (appFile_ != nullptr) appFile_->SetOwnsFile(false);
  designFile_ = new (std::nothrow) VDesignResFile(this);
  delete dialogs_;
  dialogs_ = new (std::nothrow) VChainListPtrOf<VObject*>;
  gCurrentAppResFile = appFile_;
}

int32_t VEngine::GetCurrentProcess() const {
  PluginParamBlock block{};
  return Ask(kEngineCurrentProcess, &block) ? block.paramA : 0;
}

void VEngine::Yield(int32_t count) const {
  PluginParamBlock block{};
  if (count < 1) {
    Call(kEngineYield, &block);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    block = PluginParamBlock{};
    Call(kEngineYieldIfDue, &block);
  }
}

void VEngine::SwitchTrapsOn() const {
  PluginParamBlock block{};
  Call(kEngineTrapsOn, &block);
}

void VEngine::SwitchTrapsOff() const {
  PluginParamBlock block{};
  Call(kEngineTrapsOff, &block);
}

void VEngine::SetHostMode(int16_t value) const {
  PluginParamBlock block{};
  block.paramA = value;
  Call(kEngineHostMode, &block);
}

void VEngine::SetWindowActive(TbxWindow window, bool active) const {
  PluginParamBlock block{};
  block.pointer = uint32_t(window);
  block.flagA = active ? 1 : 0;
  Call(kEngineWindowActive, &block);
}

void VEngine::ActivateWindow(TbxWindow window) const {
  PluginParamBlock block{};
  block.pointer = uint32_t(window);
  Call(kEngineActivateWindow, &block);
}

int16_t VEngine::GetAppearanceIndex() const {
  PluginParamBlock block{};
  if (Ask(kEngineAppearanceIndex, &block) && block.paramA >= 1 && block.paramA <= 7)
    return int16_t(block.paramA);
  return VI_GetAppearanceIndex(nullptr);
}

int32_t VEngine::QueryHost432() const {
  PluginParamBlock block{};
  return Ask(kEngineQuery432, &block) ? block.paramA : 0;
}

int32_t VEngine::GetFrontWindowObject() const {
  PluginParamBlock block{};
  return Ask(kEngineFrontWindowObject, &block) ? int32_t(block.pointer) : 0;
}

int16_t VEngine::GetFrontProcess() const {
  PluginParamBlock block{};
  return Ask(kEngineFrontProcess, &block) ? int16_t(block.paramA) : int16_t(0);
}

int32_t VEngine::TextToTime(const VString& text) const {
  PluginParamBlock block{};
  block.paramA = 11;  // the time kind
  PutText(block.name, kNameChars, text);
  return Ask(kEngineTextToTime, &block) ? block.longOut : 0;
}

bool VEngine::RealToText(double value, const VString& format, VString* text) const {
  PluginParamBlock block{};
  block.paramA = 1;  // the real kind
  block.real = value;
  PutText(block.name, 79, format);
  if (!Ask(kEngineRealToText, &block)) {
    text->MakeEmpty(false);
    return false;
  }
  TakeText(block.name, int32_t(sizeof block.name), text);
  return true;
}

void VEngine::GetHostPair(int32_t* a, int32_t* b) const {
  PluginParamBlock block{};
  Ask(kEngineHostPair, &block);
  *a = block.paramA;
  *b = block.paramB;
}

namespace {

constexpr int32_t kHostPathBytes = 260;

// A handle holding a copy of size bytes (null when memory is short).
TbxHandle HandleOf(const void* data, int32_t size) {
  const TbxHandle h = TbxHandleNew(size);
  if (!h) return h;
  TbxHandleLock(h);
  std::memcpy(TbxHandleDeref(h), data, size_t(size));
  TbxHandleUnlock(h);
  return h;
}

// Reads up to size bytes of the handle back; false for a handle too small.
bool ReadBack(TbxHandle h, void* out, int32_t size) {
  if (TbxHandleGetSize(h) < size) return false;
  TbxHandleLock(h);
  std::memcpy(out, TbxHandleDeref(h), size_t(size));
  TbxHandleUnlock(h);
  return true;
}

}  // namespace

VFolder* VEngine::GetHostFolder() const {
  char path[kHostPathBytes + 1] = {};
  const TbxHandle buffer = HandleOf(path, kHostPathBytes);
  if (!buffer) return nullptr;
  PluginParamBlock block{};
  block.paramB = int32_t(TbxFourCC("PATH"));
  block.paramC = int32_t(buffer.id);
  block.paramD = kHostPathBytes;
  const bool answered = Ask(kEngineHostFolder, &block) && ReadBack(buffer, path, kHostPathBytes);
  TbxHandleDispose(buffer);
  path[kHostPathBytes] = 0;  // a host that filled the buffer: cut at its end
  if (!answered || path[0] == 0) return nullptr;
  return new (std::nothrow) VFolder(path, kEncodingUtf8);
}

bool VEngine::GetNextEvent(int16_t mask, TbxEvent* event, int32_t value) const {
  const TbxHandle record = HandleOf(event, int32_t(sizeof *event));
  if (!record) return false;
  PluginParamBlock block{};
  block.paramA = mask;
  block.pointer = record.id;
  block.paramB = value;
  block.paramC = 0;
  const bool got = Ask(kEngineNextEvent, &block) && int16_t(block.paramD) != 0 &&
                   ReadBack(record, event, int32_t(sizeof *event));
  TbxHandleDispose(record);
  return got;
}

void VEngine::PostEvent(const TbxEvent& event, int32_t value) const {
  const TbxHandle record = HandleOf(&event, int32_t(sizeof event));
  if (!record) return;
  PluginParamBlock block{};
  block.pointer = record.id;
  block.paramA = value;
  Call(kEnginePostEvent, &block);
  TbxHandleDispose(record);
}

VFolder* VEngine::GetSpecialFolder(int32_t kind, bool create) const {
  PluginParamBlock block{};
  block.paramA = kind;
  block.paramB = create ? 1 : 0;
  if (!Ask(kEngineSpecialFolder, &block) || block.pointer == 0) return nullptr;
  VText path;
  TakeText(block.text, int32_t(sizeof block.text), &path);
  if (path.GetLength() == 0) return nullptr;
  return new (std::nothrow) VFolder(path);
}

bool VEngine::GetSpellingLibrary(int32_t*, VLibrary** library, int32_t* session,
                                 int16_t* count) const {
  *library = nullptr;
  *session = 0;
  *count = 0;
  return false;
}

void VEngine::ShowTip(const VString& text, VFrame* frame, const VPoint* point) const {
  if (frame == nullptr) return;
  const TbxRect area = frame->GetPortRect().ToTbxRect();
  const TbxHandle rect = HandleOf(&area, int32_t(sizeof area));
  if (!rect) return;
  PluginParamBlock block{};
  block.paramA = int32_t(rect.id);
  PutText(block.name, kNameChars, text);
  if (point != nullptr) {
    const VPoint at = frame->GetWindowPosition();
    block.paramB = int32_t(TbxFourCC("WHER"));
    block.paramC = at.h + point->h;
    block.paramD = at.v + point->v;
  }
  Call(kEngineShowTip, &block);
  TbxHandleDispose(rect);
}

TbxHandle VEngine::PictToEmf(TbxHandle) const { return TbxHandle{}; }

VKeyboardSettings* VEngine::GetKeyboardSettings() const { return HostGetOldKeyboardSettings(); }

int16_t VEngine::SaveKeyboardSettings(const VKeyboardSettingsV2& settings) const {
  return HostSaveKeyboardSettings(settings);
}

int16_t VEngine::GetKeyboardSettingsEx(TbxHandle* record) const {
  if (record == nullptr) return -1;
  *record = TbxHandle{};
  return HostLoadKeyboardRecord(record);
}

int16_t VEngine::ReleaseKeyboardSettings(TbxHandle record) const {
  if (record) HostFreeKeyboardRecord(record);
  return 0;
}
