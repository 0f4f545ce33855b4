// VFormFrame: a form object that owns a framework view and places it over
// its rectangle (the list box derives from it).  It forwards clicks, keys,
// the wheel, mouse movement and focus changes to the view, and runs methods
// not only for itself but for its sub-objects (a list box's columns and
// headers), each represented by a VSubObjectScriptRef.
//
// Which sub-objects run on an event is decided by a pending
// VFrameScriptContext that the view sets before it triggers the event
// (SetPendingScriptContext, then RunPendingScriptContext).  A dispatch
// claims an unclaimed pending context for its depth; a nested dispatch on
// the same frame (a method that triggers another event) sees the context
// claimed and only raises its own code, so it neither consumes nor deletes
// the outer one.  Mode 0 runs every sub-object's method, mode 1 only the
// sub-object of the context's key, mode 2 none (the frame's own only).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/context/form_methods.h"
#include "forms/objects/form_object.h"

class VFrame;

class VFrameScriptContext : public VObject {
 public:
  // code 255: the code of the event being dispatched.  Takes the pointer.
  VFrameScriptContext(uint8_t code, VPointer* pointer, uint8_t mode, int16_t key)
      : code_(code), pointer_(pointer), key_(key), mode_(mode) {}
  ~VFrameScriptContext() override { delete pointer_; }
  VFrameScriptContext(const VFrameScriptContext&) = delete;
  VFrameScriptContext& operator=(const VFrameScriptContext&) = delete;

  uint8_t code() const { return code_; }
  const VPointer* pointer() const { return pointer_; }
  int16_t key() const { return key_; }
  uint8_t mode() const { return mode_; }
  bool claimed() const { return claimed_ != 0; }
  int32_t claim_depth() const { return claimDepth_; }
  void Claim(int32_t depth) {
    claimed_ = 1;
    claimDepth_ = depth;
  }
  void Unclaim() {
    claimed_ = 0;
    claimDepth_ = 0;
  }

 private:
  uint8_t code_;
  VPointer* pointer_;
  int16_t key_;
  uint8_t mode_;
  int32_t claimDepth_ = 0;
  uint8_t claimed_ = 0;
};

class VSubObjectScriptRef : public VObject {
 public:
  // The name is cut to 31 characters; takes the pointer (may be null).
  VSubObjectScriptRef(TbxConstPString name, int16_t key, uint32_t mask0, uint32_t mask1,
                      VPointer* pointer);
  ~VSubObjectScriptRef() override;
  VSubObjectScriptRef(const VSubObjectScriptRef&) = delete;
  VSubObjectScriptRef& operator=(const VSubObjectScriptRef&) = delete;

  // The sub-object's pointer description (cleared without pointer).
  virtual void GetPointerDesc(VPointerDesc* out, int16_t code);
  bool IsEventEnabled(int16_t code, int16_t* effective) const;

  int16_t key() const { return key_; }
  int32_t last_result() const { return lastResult_; }
  void set_last_result(int32_t v) { lastResult_ = v; }
  FormMethodCode& code() { return code_; }
  int16_t nesting = 0;

 private:
  unsigned char name_[32] = {};
  int16_t key_;
  FormEventMask mask_;
  FormMethodCode code_;
  int32_t lastResult_ = 0;
  VPointer* pointer_;
};

class IFrameOwner {
 public:
  virtual ~IFrameOwner();
  // Runs the pending context: frames dispatch code 255 while enabled.
  virtual int32_t RunPendingScriptContext() { return 0; }
  virtual void ScriptDone() {}

  // Appends (and takes) a sub-object.
  void AddSubObject(VSubObjectScriptRef* ref) { subObjects_.push_back(ref); }
  // The last result of the first sub-object of the key; false and 0 none.
  bool FindByKey(int16_t key, int32_t* result) const;
  void ResetResults();

 protected:
  std::vector<VSubObjectScriptRef*> subObjects_;
  uint8_t handled_ = 0;
  VFrameScriptContext* pending_ = nullptr;
  VFrame* view_ = nullptr;
  std::string name_;
  int32_t depth_ = 0;
  uint8_t enabled_ = 1;
};

class VFormFrame : public VFormObject, public IFrameOwner {
 public:
  VFormFrame(VFormContext* context, TbxHandle record, int16_t page);
  ~VFormFrame() override;

  bool MatchesRef(const VFormObjectRef* ref) override;
  int32_t RunObjectMethod(int16_t code) override;
  bool IsEventEnabled(int16_t code, int16_t* effective) override;
  void GetPointerDesc(VPointerDesc* out) override;
  int16_t GetMethodNumber() override;
  bool GetEventMask(FormEventMask* out) override;
  bool NeedsPainter() override { return true; }
  void OnIdle() override;
  void Click(const FormClick& click) override;
  void MouseEnter(TbxPoint point) override;
  void MouseLeave(TbxPoint point) override;
  void MouseMove(TbxPoint point) override;
  int16_t HandleKey(const ProcessEventRecord& event) override;
  void BeginEntry(bool flag) override;
  bool EndEntry(bool flag) override;
  void BoundsChanged(const TbxRect& old, const TbxRect& now) override;
  bool ContainsPoint(TbxPoint point, bool flag) override;
  bool IsActiveKind() override;
  bool AcceptsFocusNow(int16_t mode) override;
  void ResetCursor(TbxPoint) override {}
  // The view drawn clipped to the display rectangle, its origin there, then
  // the border.
  void Draw(bool flag) override;
  int32_t RunPendingScriptContext() override { return enabled_ ? DispatchEvent(255) : 0; }

  // Stores (and takes) the pending context, deleting the one before.
  void SetPendingScriptContext(VFrameScriptContext* context);
  VFrameScriptContext* pending_context() const { return pending_; }
  // Takes the view (deleting the one before).
  void SetView(VFrame* view);
  VFrame* view() const { return view_; }
  // Puts view where the object shows: the display rectangle within the
  // drawing rectangle.
  void PlaceView(VFrame* view);
  // The border of the record's border style, through the look.
  void DrawBorder();
  void set_handled(bool on) { handled_ = on ? 1 : 0; }
  void set_enabled(bool on) { enabled_ = on ? 1 : 0; }
  int32_t depth() const { return depth_; }
  // Raises code (255: the pending context's) for the frame; see above.
  int32_t DispatchEvent(int16_t code);

 private:
  bool TakesPart(const VSubObjectScriptRef* ref) const;
  void RunSubObject(VSubObjectScriptRef* ref, int16_t code);
};
