// sousrec: the list context of a subform object.  It shows, inside an
// input form, the records that belong to the record in entry: the
// subrecords of one of its subtable fields (source n > 0), or the current
// selection of a related table (source -t).  Its form is the subform's list
// form; a row is edited in place or through the subform's input form, whose
// edit of a subrecord keeps a copy to put back when it is cancelled.
#pragma once

#include <cstdint>

#include "forms/context/form_list_context.h"

class saisierec;
class VFormObject;

// Offsets in the subform object record (type 11).
constexpr int32_t kSubformOptions = 58;      // 16-bit: bits 8-12 below
constexpr int32_t kSubformSource = 60;       // 16-bit: field n, or -t a table
constexpr int32_t kSubformDoubleClick = 62;  // byte: the double-click action
constexpr int32_t kSubformEmptyArea = 63;    // byte: the empty area's action
constexpr int32_t kSubformMode = 64;         // 32-bit: the selection mode
constexpr int32_t kSubformListForm = 68;     // length-prefixed list form name
constexpr int32_t kSubformInputForm = 100;   // length-prefixed input form name
constexpr uint16_t kSubformDeleteKey = 1u << 8;
constexpr uint16_t kSubformVerticalBar = 1u << 9;
constexpr uint16_t kSubformHorizontalBar = 1u << 10;
constexpr uint16_t kSubformFocus = 1u << 11;
constexpr uint16_t kSubformEnterInList = 1u << 12;

// Row source of a subform's list: the selection of table -source, or the
// subrecords of field source.
class VDrawListFormIterator_Subform : public VDrawListFormIterator {
 public:
  VDrawListFormIterator_Subform(VFormListContext* list, int32_t first, int32_t count,
                                bool raiseEvents, int16_t source)
      : VDrawListFormIterator(list, first, count, raiseEvents), source_(source) {}
  void RaiseRowEvent() override;
  void LoadRow(int32_t row) override;
  void UnloadRow(int32_t row) override;

 private:
  int16_t source_;
};

class sousrec : public VFormListContext {
 public:
  // The context of a subform object record, with its list form loaded;
  // null when the source is missing or no subtable field, the table or
  // the form is barred to the user, or the form does not load.
  static sousrec* Create(saisierec* entry, TbxHandle objectRecord);
  sousrec(VFormContext* parent, TbxHandle objectRecord, TbxHandle tableDescriptor);
  ~sousrec() override;

  VDrawListFormIterator* NewDrawIterator(int32_t first, int32_t count, bool raiseEvents) override;
  bool BeginEditRow(int32_t row, int16_t option) override;
  bool BeginNewRow() override;
  // A row opened for change (or display) or added through the subform's
  // input form (saisierec::CreateForRecord).
  bool EditRow(int32_t row, bool modify, int16_t option) override;
  bool AddRow(int16_t option) override;
  // A subform has no footer band, never nests, and enters no rows in place
  // for a user who may neither change nor add records of its table.
  void NormalizeBandLimits(int16_t limits[4]) override;

  // The end of a row edit through the input form: accepted (the saved copy
  // goes) or cancelled (the copy takes the edited subrecord's place).
  void DiscardSavedRow();
  void RestoreSavedRow();
  // The whole end of a row edit: for subrecords the above; a related
  // table's record is saved when accepted (a new one joins the selection)
  // and released unsaved when cancelled.  The rows are brought up to date.
  void EndRowEdit(bool accepted);
  // A related table's record of the row edit stored (subrecords stay in
  // their parent's buffer); false when it could not be.
  bool SaveEditedRow();

  TbxHandle object_record() const { return objectRecord_; }
  int16_t source() const;
  TbxHandle saved_row() const { return savedRow_; }
  TbxHandle edited_row() const { return editedRow_; }

 private:
  bool EditThroughInputForm(int32_t row, bool isNew, bool modify, int16_t option);

  TbxHandle objectRecord_;
  TbxHandle savedRow_;
  TbxHandle editedRow_;
};
