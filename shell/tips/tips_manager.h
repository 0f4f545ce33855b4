// Tips: the help texts form objects show while the mouse rests on them.
//
// 'LiHe' 0 (one set in the structure file for the database's forms, one in
// the utility's resource file for its own dialogs), native order:
//   offset      size meaning
//   18 x k      16   tip text, length-prefixed (at most 15 characters)
//   18 x k + 16 2    tip number
// The entry count is the size divided by 18 (a trailing part entry is
// ignored).  A tip text ":list,item" (more than one character, the first a
// colon) stands for item `item` of 'STR#' list `list`.  'HEQz' n holds the
// longer help text of tip n (its bytes are the text).
//
// Not thread-safe; nothing here yields.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"

class VMacResFile;
class VString;

constexpr TbxResType kTipsResType = TbxFourCC("LiHe");
constexpr TbxResType kLongHelpResType = TbxFourCC("HEQz");
constexpr int32_t kTipEntrySize = 18;

class TipsManager : public VObject {
 public:
  TipsManager() = default;
  ~TipsManager() override = default;
  TipsManager(const TipsManager&) = delete;
  TipsManager& operator=(const TipsManager&) = delete;

  // The tip as a string value (Mac Roman); false when there is none.
  virtual bool GetTipValue(int16_t number, int16_t list, int16_t item, VString* value,
                           bool flag) = 0;
  // The tip text into out (at most capacity - 1 characters); false when none.
  virtual bool GetTipText(int16_t number, int16_t list, int16_t item, TbxPString out,
                          int32_t capacity, bool expand) = 0;
  // False when already loaded; else reads the tips and keeps them.
  virtual bool LoadTips();
  // Clears loaded and lets the resource go.
  virtual void UnloadTips();
  // Remembers a tip as shown; false when it already was.
  virtual bool MarkShown(int16_t number);
  virtual bool WasShown(int16_t number);
  // Forgets a shown tip; its former position (from 1), 0 when it was not
  // remembered.
  virtual int32_t Forget(int16_t number);
  virtual void ReadTips() = 0;
  virtual void ReleaseTips() = 0;

  bool loaded() const { return loaded_; }
  // The tips resource (the file's handle) while read, and its entry count.
  TbxHandle tips() const { return tips_; }
  int16_t count() const { return count_; }
  int32_t load_counter() const { return loadCounter_; }

 protected:
  int32_t loadCounter_ = 1;
  bool loaded_ = false;
  TbxHandle tips_;
  int16_t count_ = 0;
  std::vector<int16_t> shown_;  // tips already shown, in the order met
};

// The tips of the open structure's forms.
class DesignTipsManager : public TipsManager {
 public:
  // structureRef: the structure's pseudo resource file.
  explicit DesignTipsManager(int16_t structureRef);

  bool GetTipValue(int16_t number, int16_t list, int16_t item, VString* value, bool flag) override;
  // The entry of the number when it is a list reference (expanded); else the
  // 'HEQz' text of the number (a list reference in it expanded when asked).
  bool GetTipText(int16_t number, int16_t list, int16_t item, TbxPString out, int32_t capacity,
                  bool expand) override;
  // 'LiHe' 0 of the structure; when it has none an empty one (one byte) is
  // added to it first.
  void ReadTips() override;
  void ReleaseTips() override;

 private:
  int16_t structureRef_;
};

// The tips of the utility's own dialogs, from a platform resource file.
class ModuleTipsManager : public TipsManager {
 public:
  explicit ModuleTipsManager(int16_t ref);
  // Lets the resource go and deletes the resource-file object.
  ~ModuleTipsManager() override;

  bool GetTipValue(int16_t number, int16_t list, int16_t item, VString* value, bool flag) override;
  // Item `item` of 'STR#' `list` of the module's file when both are non-zero;
  // the number is not used.
  bool GetTipText(int16_t number, int16_t list, int16_t item, TbxPString out, int32_t capacity,
                  bool expand) override;
  void ReadTips() override;
  void ReleaseTips() override;
  // Points the manager at another resource file (releasing the tips read).
  void SwitchModule(int16_t ref);
  int16_t ref() const { return ref_; }

 private:
  VMacResFile* file_;  // owned
  int16_t ref_;
};

// ":a,b" into two numbers; false (zeros) when text is empty, does not start
// with ':' or has no ','.
bool ParseColonNumberPair(TbxConstPString text, int16_t* a, int16_t* b);

// The text of tip number (first entry that matches), at most capacity - 1
// characters; reads the tips for the call when they are not loaded.
bool FindTipText(TipsManager* manager, int16_t number, TbxPString out, int32_t capacity);
// The list and item of the tip's ":list,item" text; false and zeros otherwise.
bool FindTipReference(TipsManager* manager, int16_t number, int16_t* list, int16_t* item);

// What the tips ask of the language layer.  Absent members answer as noted.
struct TipsHooks {
  // True while the running process runs a dialog form; *resFile the
  // resource file of the dialog context owning its current form, -1 when
  // none.  Absent: never.
  bool (*in_dialog_form)(int16_t* resFile) = nullptr;
  // Expands the '<...>' references of text (at most 255 characters) against
  // object.  Absent: the text stays.
  void (*expand_text_references)(TbxPString text, void* object) = nullptr;
};
void SetTipsHooks(const TipsHooks& hooks);

// The managers of the run (owned here; null until set).
void SetModuleTipsManager(ModuleTipsManager* manager);
void SetDesignTipsManager(DesignTipsManager* manager);
ModuleTipsManager* GetModuleTipsManager();
DesignTipsManager* GetDesignTipsManager();
// Deletes both (shut-down).
void DisposeTipsManagers();

// The tip of a form object into out (at most capacity - 1 characters): the
// module tips while a dialog form runs, else the design tips; else item
// `item` of 'STR#' `list` when both are set; then '<...>' references are
// expanded against object.  True when the text is not empty.
bool GetTipForObject(int16_t number, int16_t list, int16_t item, void* object, int32_t ignored,
                     TbxPString out, int32_t capacity);
