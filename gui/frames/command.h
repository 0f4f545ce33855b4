// Commands: numbered user actions (menu items, buttons, check boxes) with a
// value, an optional parameter array, an enabled state and, for radio
// groups, a group head and its members.  Controls and menus attach to a
// command, and listeners hear of it; when the value or the enabled state
// changes, each is told, so that all show the same state.  A command manager holds the
// commands of a window or dialog by number, loaded from an 'XCOM' resource.
//
// 'XCOM' (big-endian): a 16-bit entry count, then 36-byte entries: a 32-bit
// command number and the command's name as a length-prefixed string in the
// 32 bytes that follow.  A negative number heads a radio group whose
// members are the entries of the 'XCOM' resource named by the head's name;
// number 0 is skipped.  A resource shorter than its count says is read up
// to its last whole entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/values/object.h"

class VArrayValue;
class VControl;
class VMenu;
class VResourceFile;
class VString;
class VValueSingle;

// The value of a radio group whose members are mixed.
constexpr int32_t kCommandMixed = -97;

class VCommand;

// Told when a command it listens to changed.
class ICommandListener {
 public:
  virtual ~ICommandListener() = default;
  virtual void CommandChanged(VCommand* command) = 0;
};

class VCommand : public VObject {
 public:
  explicit VCommand(int32_t number) : number_(number) {}
  VCommand(int32_t number, const std::string& name, bool groupHead);
  // Clears the command link of every attached control and menu; deletes the
  // value
  // and, unless not owned, the parameter array.
  ~VCommand() override;
  VCommand(const VCommand&) = delete;
  VCommand& operator=(const VCommand&) = delete;

  int32_t GetNumber() const { return number_; }
  const std::string& GetName() const { return name_; }
  VValueSingle* GetValue() const { return value_; }
  // The value's number; 0 without a value.
  int32_t GetLongValue() const;
  // The value's text into text; text cleared when the command has no value.
  void GetValueText(VString* text) const;
  VArrayValue* GetParameterArray() const { return parameters_; }
  bool IsEnabled() const { return enabled_ != 0; }
  bool IsGroupHead() const { return groupHeadFlag_ != 0; }
  VCommand* GetGroupHead() const { return groupHead_; }
  const std::vector<VCommand*>& GetGroupMembers() const { return members_; }

  void SetParameterArray(VArrayValue* array, bool notOwned);
  void AttachControl(VControl* control);
  void RemoveControl(VControl* control);
  void AttachMenu(VMenu* menu);
  void DetachMenu(VMenu* menu);
  void AddListener(ICommandListener* listener);
  void RemoveListener(ICommandListener* listener);
  void SetGroupHead(VCommand* head) { groupHead_ = head; }
  // Nothing unless this command heads a group.
  void AddGroupMember(VCommand* member);

  // Every attached control but except refreshes, every attached menu
  // updates its item, every listener is told.
  void Changed(VControl* except, int16_t redraw);
  // Nothing when unchanged; else the controls' enabled states and Changed.
  void SetEnabled(bool enabled, int16_t redraw);
  // The value through the radio group's rules (a head's value turns its
  // members on, off or mixed; a member turned on turns the others off and
  // gives the head its number); adopt: the command takes value itself.
  void SetValueInGroup(VControl* sender, VValueSingle* value, bool adopt, int16_t redraw);
  // Nothing when the number is the current one.
  void SetLongValue(VControl* sender, int32_t number, int16_t redraw);

 private:
  // Sets the value to a VLong of number, made when missing or of another
  // kind.
  void StoreLong(int32_t number);

  int32_t number_;
  std::string name_;
  uint8_t enabled_ = 1;
  uint8_t groupHeadFlag_ = 0;
  uint8_t parametersNotOwned_ = 0;
  VValueSingle* value_ = nullptr;
  VArrayValue* parameters_ = nullptr;
  std::vector<VControl*> controls_;
  std::vector<VMenu*> menus_;
  std::vector<ICommandListener*> listeners_;
  VCommand* groupHead_ = nullptr;
  std::vector<VCommand*> members_;
};

class VCommandMgr : public VObject {
 public:
  // Empty; with a resource file, loads 'XCOM' id.
  VCommandMgr(VResourceFile* file, int16_t id);
  ~VCommandMgr() override { RemoveAll(); }
  VCommandMgr(const VCommandMgr&) = delete;
  VCommandMgr& operator=(const VCommandMgr&) = delete;

  // Replaces the commands by those of 'XCOM' id (none when it is missing).
  void LoadFromResource(VResourceFile* file, int16_t id);
  void RemoveAll();
  // Room for commands 1..n; false when the memory cannot be had.
  bool Reserve(int32_t n);
  // The command of number n, or null.
  VCommand* GetCommand(int32_t n) const;
  int32_t GetCount() const { return int32_t(commands_.size()); }

 private:
  void Store(VCommand* command);

  std::vector<VCommand*> commands_;
  std::vector<VCommand*> replaced_;
};
