// The cells of a grid column: the elements of a language array.  Element n is
// the cell of row n; element 0 exists in every array and is the spare element
// a cell edit uses.  VGridData is the abstract source; VGridVarData binds an
// array variable by name and scope and holds no element data of its own:
// every access reads the variable's cell anew (language/variables).
//
// Array kinds (the element type created when the variable is undefined):
//   0 text (18)  1 fixed string of width 80 (21)  2 text (18)  3 real (14)
//   4 date (17)  5 long integer holding times (16)  6 picture (19)
//   7 boolean (22); above 7 nothing is created.
//
// GUI thread only.  May yield: no.
#pragma once

#include <cstdint>
#include <string>

#include "kernel/values/vvalue.h"
#include "language/values/value_cell.h"

constexpr int32_t kGridVarNone = 10;  // variable kind of no variable
constexpr size_t kGridVarNameMax = 31;

// A designation of a bound variable, as GetVariableRef fills it: flag byte 1,
// the kind byte, the 32-byte reference, then -1.
struct GridVariableDesignation {
  uint8_t flag = 0;
  uint8_t kind = 0;
  unsigned char reference[32] = {};
  int32_t element = 0;
};

// What binds to a language variable: the data binding and the header.
class VGridVarObject {
 public:
  virtual ~VGridVarObject() = default;
  virtual void SetVariableRef(const unsigned char reference[32], int32_t kind) = 0;
  virtual void CreateVariableIfUndefined() = 0;
};

class VGridData : public VObject {
 public:
  virtual bool IsVarData() const { return false; }
  // Each answers a new value the caller owns.
  virtual VValue* GetElement(int32_t index) = 0;
  virtual void SetElement(int32_t index, const VValue* value) = 0;
  virtual bool InsertElements(int32_t position, int32_t count) = 0;
  virtual bool DeleteElements(int32_t position, int32_t count) = 0;
  virtual void CopyFrom(const VGridData& data) { elementCount = data.elementCount; }
  int32_t GetCount() const { return elementCount; }
  virtual int32_t GetValueKind() = 0;
  virtual int32_t GetCellType() = 0;
  // True when the source changed since the last refresh.
  virtual bool Refresh() = 0;
  virtual void SetCurrentElement(int32_t, bool) {}
  virtual int32_t GetCurrentElement() { return -1; }
  virtual bool GetVariableRef(GridVariableDesignation* out) const = 0;

  int32_t elementCount = 0;
  int32_t stamp = -1;
};

class VGridVarData : public VGridData, public VGridVarObject {
 public:
  VGridVarData() = default;
  // The name (a "<>" prefix makes it interprocess) split by kind as the
  // language's scope rules say; array kind 1.
  VGridVarData(const std::string& name, int32_t kind);
  explicit VGridVarData(const VGridData& data) { CopyFrom(data); }

  bool IsVarData() const override { return true; }
  VValue* GetElement(int32_t index) override;
  void SetElement(int32_t index, const VValue* value) override;
  bool InsertElements(int32_t position, int32_t count) override;
  bool DeleteElements(int32_t position, int32_t count) override;
  void CopyFrom(const VGridData& data) override;
  int32_t GetValueKind() override;
  int32_t GetCellType() override;
  bool Refresh() override;
  void SetCurrentElement(int32_t index, bool refresh) override;
  int32_t GetCurrentElement() override;
  bool GetVariableRef(GridVariableDesignation* out) const override;

  void SetVariableRef(const unsigned char reference[32], int32_t kind) override;
  void CreateVariableIfUndefined() override;

  void SetVariableName(const std::string& name, int32_t kind);
  // The name with "<>" in front for an interprocess variable.
  std::string GetQualifiedName() const;
  // Resolves the stored name into the reference every access uses.
  void ResolveReference();
  bool SetElementCount(int32_t count);
  // Reads the variable; true when it is defined.
  bool IsDefined(ValueCell* cell) const;
  // Writes a cell read by IsDefined (and changed in place) back.
  bool Write(const ValueCell& cell) const { return WriteCell(cell); }
  int32_t GetLongElement(int32_t index);
  void SetLongElement(int32_t index, int32_t value);

  std::string variableName;
  int32_t variableKind = kGridVarNone;
  uint8_t arrayKind = 1;
  unsigned char reference[32] = {};

 private:
  bool ReadCell(ValueCell* cell, int32_t* stampOut) const;
  bool WriteCell(const ValueCell& cell) const;
};

// The language cell type an array kind creates (5 for none).
uint8_t GridArrayTypeOfKind(uint8_t arrayKind);
// Shared by the setters and the readers: a name with its scope prefix split.
void SplitGridVariableName(const std::string& name, int32_t kind, std::string* bare,
                           int32_t* scope);
