// VLayoutGrid: a list box in the layout model of a form.  It hosts a
// VLayoutGridView and keeps one column and one header sub-object per view
// column (numbered like the view's columns), so that each column and header
// can be edited like an object while every property lives in the view.
//
// Stored chunks, in the order written:
//   'GDTL'  the frame part (layout_frame.h), then 1 draggable, 1 droppable;
//           optional, each only while bytes are left: 1 highlight condition;
//           4 length L (8), L bytes of event mask (two 32-bit words), 2
//           method number; 1 hidden; 4 language id
//   'GRID'  and its siblings: the view's settings (grid/storage/grid_chunks.h)
//   'CCQz'  the grid's method, when it has one
//   per column sub-object: 'GCOL' (4: its number), then its 'CCQz'
// 'GHDR' has the layout of 'GCOL' for a header sub-object; the grid writes
// none.  The form's reader hands 'GCOL' and 'GHDR' to FindSubObjectForChunk
// so that the method that follows goes to that column.
// GUI thread only.  May yield: no.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "forms/layout/layout_editable.h"
#include "forms/layout/layout_frame.h"
#include "forms/layout/layout_list_io.h"
#include "grid/view/layout_grid_view.h"

class VLayoutGrid;

class VGridSubObject : public VarObject {
 public:
  VGridSubObject(VLayoutGrid* grid, int32_t number);
  bool IsGridSubObject() const override { return true; }
  int16_t ReadChunk(LayoutReadState& state, ChunkIn& in) override;
  int16_t WriteChunk(LayoutWriter& writer) override;
  TbxHandle MakeObjectRecord() override { return TbxHandle{}; }
  LayoutObject* Clone() const override { return nullptr; }
  void GetName(unsigned char out[32]) const;
  VLayoutGridView* view() const;

  int32_t number;

 protected:
  virtual uint32_t ChunkId() const = 0;
  VLayoutGrid* grid_;
};

class VGridSubObjectColumn : public VGridSubObject {
 public:
  using VGridSubObject::VGridSubObject;
  int16_t GetSubObjectKind() const override { return 1; }
  void GetColors3(int32_t* text, int32_t* first, int32_t* second) const;
  void GetSourceName(unsigned char out[256]) const override;

 protected:
  uint32_t ChunkId() const override { return TbxFourCC("GCOL"); }
};

class VGridSubObjectHeader : public VGridSubObject {
 public:
  using VGridSubObject::VGridSubObject;
  int16_t GetSubObjectKind() const override { return 2; }
  void GetColors3(int32_t* text, int32_t* first, int32_t* second) const;
  void GetSourceName(unsigned char out[256]) const override;

 protected:
  uint32_t ChunkId() const override { return TbxFourCC("GHDR"); }
};

class VLayoutGrid : public VLayoutFrame {
 public:
  VLayoutGrid() : VLayoutGrid(nullptr) {}
  explicit VLayoutGrid(LayoutEditor* owner);
  VLayoutGrid(const VLayoutGrid& source);
  VLayoutGrid& operator=(const VLayoutGrid&) = delete;
  ~VLayoutGrid() override;

  int16_t GetToolKind() const override { return 37; }
  uint8_t GetObjectType() const override { return 22; }
  bool IsGrid() const override { return true; }
  // 'GDTL', then the 'GRID' chunks that follow it in state.level.
  int16_t ReadChunk(LayoutReadState& state, ChunkIn& in) override;
  int16_t WriteChunk(LayoutWriter& writer) override;
  // 'GCOL' and the method of every column sub-object with one.
  int16_t WriteColumnMethods(LayoutWriter& writer);
  // A list box record (type 22, 124 bytes) with the settings stream.
  TbxHandle MakeObjectRecord() override;
  LayoutObject* Clone() const override { return new VLayoutGrid(*this); }

  VLayoutGridView* view() const { return view_.get(); }
  int32_t CountColumns() const { return view_ ? view_->CountColumns() : 0; }
  void InsertColumns(int32_t first, int32_t count);
  void DeleteColumns(int32_t first, int32_t count);
  void SetColumnMethodNumber(int32_t number, int16_t method);
  int16_t GetColumnMethodNumber(int32_t number) const;
  // The sub-object a 'GCOL' (kind 1) or 'GHDR' (kind 2) chunk names.
  VGridSubObject* FindSubObjectForChunk(ChunkIn& in, uint32_t id) const;
  // The columns as a form source gives them, and a column appended from one.
  void GetColumnSources(std::vector<LayoutGridColumnSource>* out) const;
  void AddColumnSource(const LayoutGridColumnSource& column);
  // Shows or hides the columns stored hidden; counts a change.
  void ToggleHiddenColumns();

  uint8_t highlightCondition = 0;
  int32_t subObjectColumns = 0;

 private:
  VGridSubObject* FindSubObject(int32_t number, int16_t kind) const;
  void AppendPair(int32_t number);
  void CopyView(const VLayoutGridView& source);

  std::unique_ptr<VLayoutGridView> view_;
};

// The shared default fonts and format of a layout's grids: the layout
// editor's default text settings (or the plain defaults without an editor)
// and a format that shows booleans as check boxes.
void SetLayoutGridSharedDefaults(LayoutEditor* owner);
