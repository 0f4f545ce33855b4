// Builds form records in memory for the forms tests: a page set with its
// page chains and object records of each kind, as the loaders make them.
// The builder owns the form until Take(); the records' offsets are the
// runtime's (forms/records/form_records.h).
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>

#include "forms/records/form_records.h"
#include "platform/tbx_memory.h"

class FormBuilder {
 public:
  explicit FormBuilder(int16_t pages = 1) {
    form_ = NewObjectRecord(kFormObjPageSet, kFormPages + 8 * (pages + 1));
    ObjPut16(form_, kFormPageCount, pages);
  }
  ~FormBuilder() {
    if (form_) ObjectTreeDispose(form_);
  }
  FormBuilder(const FormBuilder&) = delete;
  FormBuilder& operator=(const FormBuilder&) = delete;

  // A record of type at the end of page's chain.
  TbxHandle Add(int page, uint8_t type, TbxRect rect, const std::string& name = "",
                int32_t size = 0) {
    if (size == 0) size = SizeOf(type);
    const TbxHandle h = NewObjectRecord(type, size);
    SetObjectRect(h, rect);
    PutName(h, kObjName, name);
    const TbxHandle last = ObjGetHandle(form_, kFormPages + 8 * page + 4);
    if (last) ObjPutHandle(last, kObjNext, h);
    else ObjPutHandle(form_, kFormPages + 8 * page, h);
    ObjPutHandle(form_, kFormPages + 8 * page + 4, h);
    return h;
  }
  // A variable object of a sub-kind bound to variable, focusable by Tab.
  TbxHandle AddVariable(int page, uint8_t subKind, TbxRect rect, const std::string& name,
                        const std::string& variable) {
    const TbxHandle h = Add(page, kFormObjVariable, rect, name);
    const uint8_t kind = subKind;
    ObjPutBytes(h, kVarSubKind, &kind, 1);
    PutName(h, kVarName, variable);
    const uint8_t on = 1;
    ObjPutBytes(h, kVarFocusable, &on, 1);
    ObjPutBytes(h, kVarTabFocus, &on, 1);
    return h;
  }
  // The object method and its enabled events.
  static void SetMethod(TbxHandle h, int16_t method, std::initializer_list<int> events) {
    const bool field = ObjectType(h) == kFormObjField;
    ObjPut16(h, field ? kFieldMethod : kVarMethod, method);
    PutMask(h, field ? kFieldEventMask : kVarEventMask, events);
  }
  void SetFormEvents(std::initializer_list<int> events) { PutMask(form_, kFormEventMask, events); }
  static void SetByte(TbxHandle h, int32_t at, uint8_t value) { ObjPutBytes(h, at, &value, 1); }
  static void PutName(TbxHandle h, int32_t at, const std::string& name) {
    unsigned char p[32] = {};
    p[0] = uint8_t(name.size() > 31 ? 31 : name.size());
    std::memcpy(p + 1, name.data(), p[0]);
    ObjPutBytes(h, at, p, 32);
  }

  TbxHandle form() const { return form_; }
  TbxHandle Take() {
    const TbxHandle h = form_;
    form_ = TbxHandle{};
    return h;
  }

 private:
  static void PutMask(TbxHandle h, int32_t at, std::initializer_list<int> events) {
    FormEventMask mask;
    for (int e : events) mask.Set(e);
    ObjPut32(h, at, int32_t(mask.words[0]));
    ObjPut32(h, at + 4, int32_t(mask.words[1]));
  }
  static int32_t SizeOf(uint8_t type) {
    switch (type) {
      case kFormObjField: return kFieldRecordSize;
      case kFormObjVariable: return kVariableRecordSize;
      case kFormObjText:
      case kFormObjGroupBox: return kTextRecordSize;
      case kFormObjPicture: return kPictureRecordSize;
      case kFormObjSubform: return kSubformRecordSize;
      case kFormObjGroup: return kGroupRecordSize;
      case kFormObjMatrix: return kMatrixRecordSize;
      case kFormObjListBox: return 130;
      default: return kShapeRecordSize;
    }
  }
  TbxHandle form_;
};
