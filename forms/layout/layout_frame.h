// VLayoutFrame: a layout object that hosts a framework view (the layout
// grid's base).  Its stored frame part opens the grid's 'GDTL' chunk:
//
//   rectangle (4 x 16-bit), name (string), appearance index (16-bit),
//   border style (16-bit), object option, layer (bytes), view name (a text:
//   32-bit count, UTF-16 units, a zero unit), view kind (byte: 1 or 2; any
//   other value reads as 1)
//
// None of these is optional.  The rest of the grid's chunk belongs to the
// grid.
#pragma once

#include <string>

#include "forms/layout/layout_editable.h"

class VLayoutFrame : public EditableObject {
 public:
  VLayoutFrame() : VLayoutFrame(nullptr) {}
  explicit VLayoutFrame(LayoutEditor* owner);
  int16_t GetToolKind() const override { return 0; }
  uint8_t GetObjectType() const override { return 22; }
  bool IsFrame() const override { return true; }
  int32_t ReadRecordData(const uint8_t*, int32_t available) override { return available; }
  // The frame part only (the grid reads and writes the rest).
  int16_t ReadChunk(LayoutReadState& state, ChunkIn& in) override;
  int16_t WriteChunk(LayoutWriter& writer) override;
  TbxHandle MakeObjectRecord() override;
  LayoutObject* Clone() const override;
  void SyncView() override {}
  void CountChange() { ++changeCount; }

  int16_t ReadFramePart(ChunkIn& in);
  void WriteFramePart(ChunkOut& out) const;
  // The view name, preceded by "<>" for view kind 2.
  using EditableObject::GetSourceName;
  std::string GetSourceName() const;

  int32_t changeCount = 0;
  std::vector<uint16_t> viewName;
  uint8_t viewKind = 10;
};
