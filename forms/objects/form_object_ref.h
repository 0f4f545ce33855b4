// VFormObjectRef: how a command of the language designates form objects:
// by object name (at most 31 characters, compared with each record's name
// by the language's name comparison) or by a pointer to the variable or
// field the object shows.  A reference never points at a live object: each
// use matches again against the current objects.  Reference-counted from 1.
#pragma once

#include <cstdint>

#include "gui/split/form_split_iface.h"
#include "kernel/values/object.h"
#include "kernel/values/vvalue.h"
#include "platform/tbx_types.h"

class VFormObject;
struct ValueCell;

class VFormObjectRef : public VObject, public IRefCountable, public FormObjectRefBase {
 public:
  // With a pointer value the pointer is built from it and the name is empty;
  // without, the name (cut to 31 characters) designates.
  VFormObjectRef(const ValueCell* pointerValue, TbxConstPString name);
  // A variable pointer to the reference (interprocess with the flag).
  VFormObjectRef(TbxConstPString variable, bool interprocess);
  // The record's object name; the pointer its live object describes.
  explicit VFormObjectRef(TbxHandle record);
  ~VFormObjectRef() override;

  bool HasName() const { return name_[0] != 0; }
  void GetName(unsigned char out[32]) const;
  bool IsPointerKind1() const { return pointer_ && pointer_->GetPointerKind() == 1; }
  bool IsFieldPointer() const { return pointer_ && pointer_->GetPointerKind() == 3; }
  const VQzPointer* pointer() const { return pointer_; }

 private:
  unsigned char name_[32] = {};
  VQzPointer* pointer_ = nullptr;
};

// The description of a variable pointer: kind 1, scope 1 or 2, the name
// resolved, element -1.
VPointerDesc VariablePointerDesc(TbxConstPString name, bool interprocess);
// The base matching rule of every object but frames: by name, else by the
// object's own pointer description.
bool MatchesRefByNameOrPointer(VFormObject* object, const VFormObjectRef* ref);
