#include "gui/frames/command.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "gui/controls/vcontrol.h"
#include "gui/menus/vmenu.h"
#include "kernel/files/resource_file.h"
#include "kernel/values/varray_value.h"
#include "kernel/values/vvalue.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_swap.h"

namespace {

constexpr TbxResType kXcom = TbxFourCC("XCOM");
constexpr int32_t kEntrySize = 36;
constexpr int32_t kReserveSlack = 100;

struct XcomEntry {
  int32_t number;
  std::string name;
};

// The entries of an 'XCOM' resource, read within its bytes.
std::vector<XcomEntry> ReadEntries(VResourceFile* file, TbxHandle handle) {
  std::vector<XcomEntry> entries;
  const auto* data = static_cast<const uint8_t*>(file->LockResource(handle));
  const int32_t size = file->GetResourceSize(handle);
  if (data != nullptr && size >= 2) {
    const int32_t count = TbxLoadBE16(data);
    for (int32_t i = 0; i < count && 2 + (i + 1) * kEntrySize <= size; ++i) {
      const uint8_t* e = data + 2 + i * kEntrySize;
      const uint8_t length = std::min<uint8_t>(e[4], kEntrySize - 5);
      entries.push_back(
          {int32_t(TbxLoadBE32(e)), std::string(reinterpret_cast<const char*>(e + 5), length)});
    }
  }
  file->UnlockResource(handle);
  return entries;
}

}  // namespace

VCommand::VCommand(int32_t number, const std::string& name, bool groupHead)
    : number_(number), name_(name.substr(0, 255)), groupHeadFlag_(groupHead) {}

VCommand::~VCommand() {
  for (VControl* control : controls_) control->SetCommand(nullptr);
  for (VMenu* menu : menus_) menu->ClearCommand(this);
  delete value_;
  if (!parametersNotOwned_) delete parameters_;
}

int32_t VCommand::GetLongValue() const { return value_ != nullptr ? value_->GetLong() : 0; }

void VCommand::GetValueText(VString* text) const {
  if (text == nullptr) return;
  if (value_ != nullptr) {
    value_->GetString(text);
  } else {
    text->Clear();
  }
}

void VCommand::SetParameterArray(VArrayValue* array, bool notOwned) {
  if (array == parameters_) return;
  if (!parametersNotOwned_) delete parameters_;
  parameters_ = array;
  parametersNotOwned_ = notOwned;
}

void VCommand::AttachControl(VControl* control) {
  if (control != nullptr) controls_.push_back(control);
}

void VCommand::RemoveControl(VControl* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

void VCommand::AttachMenu(VMenu* menu) {
  if (menu != nullptr) menus_.push_back(menu);
}

void VCommand::DetachMenu(VMenu* menu) {
  menus_.erase(std::remove(menus_.begin(), menus_.end(), menu), menus_.end());
}

void VCommand::AddListener(ICommandListener* listener) {
  if (listener != nullptr) listeners_.push_back(listener);
}

void VCommand::RemoveListener(ICommandListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void VCommand::AddGroupMember(VCommand* member) {
  if (groupHeadFlag_ && member != nullptr) members_.push_back(member);
}

void VCommand::Changed(VControl* except, int16_t redraw) {
  for (VControl* control : std::vector<VControl*>(controls_)) {
    if (control != except) control->Refresh(redraw);
  }
  for (VMenu* menu : std::vector<VMenu*>(menus_)) menu->UpdateCommandItem(this);
  for (ICommandListener* listener : std::vector<ICommandListener*>(listeners_)) {
    listener->CommandChanged(this);
  }
}

void VCommand::SetEnabled(bool enabled, int16_t redraw) {
  if (enabled == (enabled_ != 0)) return;
  enabled_ = enabled;
  for (VControl* control : controls_) control->SetEnabled(enabled, 0);
  Changed(nullptr, redraw);
}

void VCommand::StoreLong(int32_t number) {
  if (value_ == nullptr || value_->GetValueKind() != kValueKindLong) {
    auto* made = new (std::nothrow) VLong(number);
    if (made == nullptr) return;
    delete value_;
    value_ = made;
    return;
  }
  value_->FromLong(number);
}

void VCommand::SetValueInGroup(VControl* sender, VValueSingle* value, bool adopt, int16_t redraw) {
  (void)sender;
  Changed(nullptr, redraw);
  const int32_t wanted = value != nullptr ? value->GetLong() : 0;
  if (groupHeadFlag_) {
    for (VCommand* member : members_) {
      member->StoreLong(wanted == kCommandMixed ? 2 : wanted == member->number_ ? 1 : 0);
    }
  } else if (groupHead_ != nullptr && wanted != 0) {
    if (value != nullptr) value->FromLong(1);
    for (VCommand* member : groupHead_->members_) {
      if (member == this) continue;
      member->StoreLong(0);
      member->Changed(nullptr, 1);
    }
    groupHead_->StoreLong(number_);
  }
  if (value != value_) {
    delete value_;
    value_ = nullptr;
    if (value != nullptr) {
      value_ = adopt ? value : static_cast<VValueSingle*>(value->Clone());
    }
  }
  if (redraw) Changed(nullptr, redraw);
}

void VCommand::SetLongValue(VControl* sender, int32_t number, int16_t redraw) {
  if (groupHeadFlag_ || groupHead_ != nullptr) {
    if (value_ != nullptr && value_->GetLong() == number) return;
    VLong temporary(number);
    SetValueInGroup(sender, &temporary, false, redraw);
    return;
  }
  if (value_ != nullptr && value_->GetValueKind() != kValueKindLong) {
    delete value_;
    value_ = nullptr;
  }
  if (value_ != nullptr && value_->GetLong() == number) return;
  StoreLong(number);
  Changed(sender, redraw);
}

VCommandMgr::VCommandMgr(VResourceFile* file, int16_t id) {
  if (file != nullptr) LoadFromResource(file, id);
}

void VCommandMgr::RemoveAll() {
  for (VCommand* command : commands_) delete command;
  for (VCommand* command : replaced_) delete command;
  commands_.clear();
  replaced_.clear();
  commands_.shrink_to_fit();
}

bool VCommandMgr::Reserve(int32_t n) {
  if (GetCount() >= n) return true;
  try {
    commands_.resize(size_t(n), nullptr);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

VCommand* VCommandMgr::GetCommand(int32_t n) const {
  return n >= 1 && n <= GetCount() ? commands_[size_t(n - 1)] : nullptr;
}

void VCommandMgr::Store(VCommand* command) {
  // A number listed twice: the first command stays alive (a group may hold
  // it) and goes with the manager.
  VCommand*& slot = commands_[size_t(command->GetNumber() - 1)];
  if (slot != nullptr) replaced_.push_back(slot);
  slot = command;
}

void VCommandMgr::LoadFromResource(VResourceFile* file, int16_t id) {
  RemoveAll();
  bool found = false;
  const TbxHandle handle = file->GetResource(kXcom, id, &found);
  if (!handle) return;
  int32_t highest = 0;
  bool failed = false;
  for (const XcomEntry& entry : ReadEntries(file, handle)) {
    if (failed) break;
    if (entry.number == 0 || entry.number == INT32_MIN) continue;
    const int32_t n = std::abs(entry.number);
    highest = std::max(highest, n);
    auto* command = Reserve(n + kReserveSlack) ? new (std::nothrow)
                                                     VCommand(n, entry.name, entry.number < 0)
                                               : nullptr;
    if (command == nullptr) {
      failed = true;
      break;
    }
    Store(command);
    if (entry.number > 0) continue;
    const TbxHandle group = file->GetResourceByCName(kXcom, entry.name.c_str(), &found);
    if (!group) continue;
    for (const XcomEntry& m : ReadEntries(file, group)) {
      if (m.number == 0 || m.number == INT32_MIN) continue;
      const int32_t k = std::abs(m.number);
      highest = std::max(highest, k);
      auto* member =
          Reserve(k + kReserveSlack) ? new (std::nothrow) VCommand(k, m.name, false) : nullptr;
      if (member == nullptr) {
        failed = true;
        break;
      }
      Store(member);
      member->SetGroupHead(command);
      command->AddGroupMember(member);
    }
    file->ReleaseHandle(group);
  }
  // Cut to the highest number seen; a failure leaves no command beyond it.
  for (size_t i = size_t(highest); i < commands_.size(); ++i) delete commands_[i];
  commands_.resize(size_t(highest));
  file->ReleaseHandle(handle);
}
