// Table contexts: the objects through which forms, list forms and the host
// service entry walk and edit the records of one table (its current
// selection) or of one subtable (the subrecords that a subtable field of the
// parent's current record holds), without knowing how they are stored.
//
// A context holds no record of its own: its state is the table's TableState
// or the parent's RelationState entry (relations.h), so two contexts on one
// table see the same position.  Contexts are reference counted from 1.
#pragma once

#include <cstdint>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"

class VUserSet;

// String lists and items of the attention alerts the contexts show.
constexpr int16_t kDeleteAlertList = 154;  // 1 some set records not deleted, 2 locked
constexpr int16_t kCreateAlertList = 160;  // 5 no creation access
// HandleEngineError context of a set deletion refused for access.
constexpr int16_t kDeleteSetAccessContext = 65;

class VDBTableContext : public VObject, public IRefCountable {
 public:
  VDBTableContext(TbxHandle descriptor, int16_t table) : descriptor_(descriptor), table_(table) {}

  // The virtual operations, in slot order.
  virtual int32_t GetRecordCount() = 0;
  virtual int32_t GetChangeCount() = 0;
  // The loaded record buffer (the table's or the current subrecord), null
  // when none; it stays the engine's.
  virtual TbxHandle GetCurrentRecord() = 0;
  // 0-based, -1 when none.
  virtual int32_t GetCurrentPosition() = 0;
  virtual void SetCurrentPosition(int32_t n) = 0;
  // Loads the record at n with the given load flags; true when one is loaded.
  virtual bool LoadRecordAt(int32_t n, int16_t loadFlags) = 0;
  virtual bool ReleaseCurrent(bool keepPosition) = 0;
  virtual bool DeleteRecordAt(int32_t n, bool emptyAfter) = 0;
  virtual bool NewRecord() = 0;
  // The parent's relation states and the subtable field; false (both 0) for
  // a table.
  virtual bool GetSubtableInfo(TbxHandle* relationStates, int16_t* field);
  virtual bool HasPrevious() = 0;
  virtual bool HasNext() = 0;

  TbxHandle descriptor() const { return descriptor_; }
  int16_t table() const { return table_; }

 protected:
  TbxHandle descriptor_;
  int16_t table_ = 0;
};

class VDBTableContext_Table : public VDBTableContext {
 public:
  explicit VDBTableContext_Table(int16_t table);

  int32_t GetRecordCount() override;
  int32_t GetChangeCount() override;
  TbxHandle GetCurrentRecord() override;
  int32_t GetCurrentPosition() override;
  void SetCurrentPosition(int32_t n) override;
  bool LoadRecordAt(int32_t n, int16_t loadFlags) override;
  bool ReleaseCurrent(bool keepPosition) override;
  // Deletes the record at n: false outside the selection; a locked record
  // shows the attention alert (list 154, item 2).  On success the selection
  // is emptied (emptyAfter) or loses that entry.  True when deleted.
  bool DeleteRecordAt(int32_t n, bool emptyAfter) override;
  // Makes, fills (related values) and saves a new record and appends it to
  // the selection; false without creation access (alert list 160, item 5) or
  // when it could not be saved (no current record is left then).
  bool NewRecord() override;
  bool HasPrevious() override;
  bool HasNext() override;

  // Appends the number to the selection (a bitmap takes its bit; inside a
  // transaction a created record turns a bitmap into an array).  True.
  bool AppendToSelection(int32_t record);
  // The first position holding the number, -1 when absent.
  int32_t FindInSelection(int32_t record);
  // Deletes the set's records that are in the selection, from the last
  // position to the first, with the progress indicator; the set is emptied.
  // True unless a platform error is left.  May yield.
  bool DeleteSetRecords(VUserSet* set);
};

class VDBTableContext_SubTable : public VDBTableContext {
 public:
  // descriptor: a subtable's descriptor; its parent's relation states are
  // found among the running process's tables.
  explicit VDBTableContext_SubTable(TbxHandle descriptor);

  int32_t GetRecordCount() override;
  int32_t GetChangeCount() override;
  TbxHandle GetCurrentRecord() override;
  int32_t GetCurrentPosition() override;
  void SetCurrentPosition(int32_t n) override;
  bool LoadRecordAt(int32_t n, int16_t loadFlags) override;
  bool ReleaseCurrent(bool keepPosition) override;
  bool DeleteRecordAt(int32_t n, bool emptyAfter) override;
  bool NewRecord() override;
  bool GetSubtableInfo(TbxHandle* relationStates, int16_t* field) override;
  bool HasPrevious() override;
  bool HasNext() override;

 private:
  // The parent's states and field (found again on each call: the parent's
  // states may be made after the context).
  bool Parent(TbxHandle* states, int16_t* field);
  // The parent's current record buffer and descriptor; null when none.
  TbxHandle ParentRecord(TbxHandle* parentDescriptor);
  // The n-th subrecord of the chain (0-based), null past the end.
  TbxHandle NthSubrecord(int32_t n);
  // Makes sub the current subrecord; counts a change when it differs.
  void SetCurrentSubrecord(TbxHandle sub);
};

// A table context for a table descriptor (its table number non-zero) or a
// subtable descriptor; null when memory is short.  The caller owns the first
// reference.
VDBTableContext* NewTableContext(TbxHandle descriptor);

// Copies related values into the table's current record: every field that is
// no subtable, has no relation chain, a related table and field, bit 0x0001 of
// its flags, and the related field's type, takes the related table's current
// record's value.
void FillRelatedFieldValues(int16_t table);
// True when a field of the table, or of one of its subtables, that is not
// text, picture, subtable or BLOB is indexed; *subtablesOnly tells whether
// only subtables have one.
bool TableHasIndexedField(TbxHandle descriptor, bool* subtablesOnly);

// What the contexts ask of the layers above; each routine optional.
struct TableContextServices {
  // The progress indicator (ThermoStart, ThermoUpdate, ThermoEnd).
  void (*thermo_start)(int32_t total) = nullptr;
  void (*thermo_update)(int32_t done) = nullptr;
  void (*thermo_end)() = nullptr;
  // Switches the display of engine errors; the setting before.
  bool (*set_error_display)(bool on) = nullptr;
};
void SetTableContextServices(const TableContextServices& services);
