// The filters of the open and save dialogs: a title, two optional texts, the
// dialog's options and an ordered list of entries, each a label with the
// four-character file types it shows.
//
// The types callers name (filter codes, extensions or the types themselves)
// are turned into rows of the system's file-type table (gSystem,
// kernel/system/vsystem.h).  A code the table does not know gets a made-up
// type registered for it; the filter remembers it and removes the row again
// when it is deleted, so made-up types live exactly as long as their filter.
// The dialogs themselves belong to the windows layer (VSystem::AskOpenFile,
// VSystem::AskSaveFile), which sets the chosen entry.
//
// 'FGET' (an open-dialog filter, read by id; numbers as the resource file
// delivers them):
//
//   offset  size  content
//   0       1     option flags: bit 0 option 1, bit 1 option 4, bit 2 option
//                 2, bit 3 option 3, bit 4 option 5 (shortcuts are not
//                 resolved), bit 5 option 6, bit 6 option 7, bit 7 option 8
//                 (several files may be chosen)
//   1       1     not read
//   2       2     value 1
//   4       2     value 2
//   6       32    title, length-prefixed (Mac Roman)
//   38      2     default entry (1-based; outside 0..count it becomes 1)
//   40      2     entry count
//   42      ...   entries, each: a 32-byte length-prefixed label, a 4-byte
//                 main type, a 16-bit count n, then n 4-byte filter codes;
//                 the next entry follows directly
//
// Reading stops at the end of the data: an entry that the data does not hold
// whole is not read, nor is anything after it.  A label or title whose length
// byte passes its field is cut to the field.
#pragma once

#include <cstdint>

#include "kernel/containers/chain_list.h"
#include "kernel/values/varray_value.h"
#include "kernel/values/object.h"
#include "kernel/values/vstring.h"
#include "platform/tbx_types.h"

class VResourceFile;

// The modes of the list constructors: what the codes are.
enum : int16_t {
  kFilterCodesAreFilterCodes = 0,
  kFilterCodesAreExtensions = 1,
  kFilterCodesAreTypes = 2,
};

// One entry of a filter.
class VFileFilter : public VObject {
 public:
  // The label copied; with a type (not 0), AddType(type, extra).  The
  // default type is the type, also when the table does not know it.
  VFileFilter(const VString& label, OSType type, int32_t extra);
  VFileFilter(const char* ansiLabel, OSType type, int32_t extra);
  ~VFileFilter() override = default;

  // Appends type and extra when the type has a row in the system's table;
  // the first type given becomes the default type when none is set.
  void AddType(OSType type, int32_t extra);
  // The type (extra) at a 1-based position; 0 outside 1..count.
  OSType GetType(int32_t index) const;
  int32_t GetExtra(int32_t index) const;
  int32_t GetTypeCount() const { return types_.GetCount(); }
  OSType GetDefaultType() const { return defaultType_; }
  const VString& GetLabel() const { return label_; }

 private:
  VText label_;
  VArrayLong types_;
  VArrayLong extras_;
  OSType defaultType_ = 0;
};

class VFileDialogFilter : public VObject {
 public:
  // Deletes the texts and the entries.
  ~VFileDialogFilter() override;

  // The title (at most 255 characters).
  void SetText(const VString& title);
  const VString& GetTitle() const { return title_; }
  const VString& GetSecondText() const { return secondText_; }
  const VString& GetThirdText() const { return thirdText_; }
  // Replaces text 1 and text 2 (at most 80 characters each); an empty value
  // leaves that text unset.
  void SetTexts(const VString& text1, const VString& text2);
  // Copies text 1 or 2 into out; false for another number or an unset text
  // (out is then untouched).
  bool GetText(int32_t which, VString* out) const;

  // The entry at the chosen position, or at the default position when none
  // was chosen; null when there is no entry there.  The entry stays the
  // filter's.
  VFileFilter* GetCurrentFilter() const;
  // The entry at a 1-based position (null outside), and the count.
  VFileFilter* GetFilter(int32_t index) const;
  int32_t GetFilterCount() const { return entries_.GetCount(); }
  // Appends an entry, which the filter owns from then on.
  void AddFilter(VFileFilter* entry);

  // The name the dialog proposes (at most 255 characters) and the folder it
  // shows first (a native path); empty: none, and the current folder.
  void SetInitialName(const VString& name) { initialName_.AssignString(name); }
  const VString& GetInitialName() const { return initialName_; }
  void SetStartFolder(const VString& folder) { startFolder_.AssignString(folder); }
  const VString& GetStartFolder() const { return startFolder_; }

  void SetSelectedFilter(int16_t index) { selectedEntry_ = index; }
  int16_t GetSelectedFilter() const { return selectedEntry_; }
  // The entry the dialog chose (1-based, 0 for none), set by the dialog.
  void SetChosenEntry(int16_t index) { chosenEntry_ = index; }
  int16_t GetChosenEntry() const { return chosenEntry_; }
  int16_t GetDefaultEntry() const { return defaultEntry_; }
  // Option 1 to 8 (false outside; setting one outside does nothing).
  bool GetOption(int32_t option) const;
  void SetOption(int32_t option, bool on) {
    if (option >= 1 && option <= 8) options_[option - 1] = on;
  }
  int16_t GetValue1() const { return value1_; }
  int16_t GetValue2() const { return value2_; }

 protected:
  VFileDialogFilter() = default;

  // Fills the filter from a list of labels and codes (one entry per label,
  // code i for label i), registering made-up types through remember.
  void FillFromLists(const VArrayString& labels, const VArrayLong& codes, int16_t mode,
                     bool openDialog, int32_t extra, VArrayLong* madeUp);
  // Fills the filter from 'FGET' data; made-up types go into madeUp.
  void FillFromFget(const uint8_t* data, int32_t size, VArrayLong* madeUp);
  // The type for a filter code (mode 0): the table's, else a made-up one
  // added to madeUp.  0 when none can be had.
  static OSType TypeForFilterCode(OSType code, VArrayLong* madeUp);

  int16_t value1_ = -1;
  int16_t value2_ = -1;
  VStr<255> title_;
  VStr<255> secondText_;
  VStr<255> thirdText_;
  VStr<255> initialName_;
  VText startFolder_;
  VChainListPtrOf<VFileFilter*> entries_;
  int16_t defaultEntry_ = 1;
  int16_t chosenEntry_ = 0;
  int16_t selectedEntry_ = 0;
  VStr<80>* text1_ = nullptr;
  VStr<80>* text2_ = nullptr;
  bool options_[8] = {};
};

// The filter of the open dialogs.
class VGetFileDialogFilter : public VFileDialogFilter {
 public:
  // One entry per label.  The code '????' makes an entry that shows every
  // file; otherwise, by mode: 0 the code is a filter code (its type from the
  // table, else a made-up one), 1 an extension (normalised; its type from
  // the table, else a made-up one), 2 the type itself.  Default entry 1.
  VGetFileDialogFilter(const VArrayString& labels, const VArrayLong& codes, int16_t mode);
  // The filter that resource 'FGET' id of the file describes (an empty
  // filter when the file or the resource is missing).
  VGetFileDialogFilter(VResourceFile* file, int16_t id);
  // A new filter (the caller owns it) that size bytes of 'FGET' data
  // describe (see the table above).
  static VGetFileDialogFilter* NewFromFgetData(const void* fgetData, int32_t size);
  // Removes every remembered made-up type from the system's table.
  ~VGetFileDialogFilter() override;

  // Remembers a made-up type for removal.
  void AddMadeUpType(OSType type);

 private:
  VGetFileDialogFilter() = default;

  VArrayLong madeUp_;
};

// The filter of the save dialogs.
class VPutFileDialogFilter : public VFileDialogFilter {
 public:
  // As the open filter's list constructor (without the '????' entry), every
  // entry getting the extra value.
  VPutFileDialogFilter(const VArrayString& labels, const VArrayLong& codes, int16_t mode,
                       int32_t extra);
  // Removes every remembered made-up type from the system's table.
  ~VPutFileDialogFilter() override;

  void AddMadeUpType(OSType type);

 private:
  VArrayLong madeUp_;
};
