// Drag and drop between the program's frames.
//
// A source frame says what it can give and a target frame what it takes,
// each as VDragDropProperties: an action mask and named flavours.  A
// VDragDropDragger runs the drag (dragger.h), carries the data in a
// VDragScrap, tells the frames under the mouse that the drag enters (phase
// 0), leaves (1) or moves within (2) them, and hands the drop to the target.
//
// The properties' block, also the layout in which form objects store their
// drag-and-drop settings (native byte order):
//
//   offset  width       field
//   0       16-bit      version, 1
//   2       4 x 32-bit  left, top, right, bottom margins
//   18      32-bit      action mask
//   22      16-bit      capacity: flavour entries the block has room for
//   24      16-bit      flavour count
//   26      70 x count  flavour entries
//
// A flavour entry (70 bytes): provide flags (8-bit) at 0, accept flags
// (8-bit) at 1, the name's length in UTF-16 units (16-bit) at 2, the name
// (at most 32 units) at 4, 2 reserved bytes at 68.  A stored block is taken
// only when its count's entries lie within it.  One program thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/clipboard/scrap.h"
#include "gui/frames/dragger.h"

class VString;

constexpr int32_t kDragDropHeaderSize = 26;
constexpr int32_t kDragDropEntrySize = 70;
constexpr int32_t kDragDropNameUnits = 32;

class VDragDropProperties : public VObject {
 public:
  // A cleared block with room for one entry: version 1, capacity 1, count 0.
  VDragDropProperties();
  ~VDragDropProperties() override;
  VDragDropProperties(const VDragDropProperties&) = delete;
  VDragDropProperties& operator=(const VDragDropProperties&) = delete;

  // The block becomes a copy of a stored block of size bytes (26 + count x
  // 70 of them); capacity = count.  False, with nothing changed, when the
  // stored block is shorter than its header or its count says.
  bool SetFrom(const uint8_t* record, int32_t size);

  void AddActions(uint32_t bits);
  bool HasAction(uint32_t bits) const { return (GetActions() & bits) != 0; }
  void ClearActions();
  uint32_t GetActions() const;
  void GetMargins(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const;
  void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);

  // The 1-based index of the flavour named name (compared without regard to
  // case), 0 when none.
  int32_t FindFlavor(const std::u16string& name) const;
  // An existing entry gets both flags ORed in; else a new entry (the block
  // grows by one when full).  False only when the block cannot grow.
  bool AddFlavor(uint8_t provide, uint8_t accept, const std::u16string& name);
  uint8_t GetProvideFlags(const std::u16string& name) const;
  uint8_t GetAcceptFlags(const std::u16string& name) const;
  // Entries with provide flags (when provide) or accept flags (when accept).
  int32_t CountFlavors(bool provide, bool accept) const;
  // Entries that only provide go; entries that also accept lose their
  // provide flags.  RemoveAcceptedFlavors: the same with the flags swapped.
  void RemoveProvidedFlavors();
  void RemoveAcceptedFlavors();
  std::u16string GetFlavorName(int32_t index) const;  // 1-based
  int32_t GetCount() const;
  int32_t GetCapacity() const;
  // On the target's properties: no common action bit with the drag's
  // allowed actions, never; else whether a flavour the target accepts is one
  // the source provides (the drag's own properties, or the source frame's).
  bool Accepts(VDragger* drag) const;

  const uint8_t* GetBlock() const { return block_; }
  int32_t GetBlockSize() const { return blockSize_; }

 private:
  bool Reserve(int32_t entries);
  uint8_t* Entry(int32_t index) const;  // 0-based
  void RemoveEntry(int32_t index);
  void SetCount(int32_t count);

  uint8_t* block_ = nullptr;
  int32_t blockSize_ = 0;
};

class VDragScrap : public VScrap {
 public:
  explicit VDragScrap(VDragger* owner) : owner_(owner) {}
  ~VDragScrap() override;
  int32_t UpdateAvailable() override { return int32_t(types_.size()); }
  bool HasFlavor(OSType type) override;
  // The held handle itself (not a copy), null when not held.
  TbxHandle GetFlavorData(OSType type) override;
  int32_t GetFlavorSize(OSType type) override;
  // A copy of the data is appended with the type.
  bool PutFlavor(OSType type, const void* data, int32_t length) override;
  void CopyTypesTo(std::vector<OSType>* list) const { *list = types_; }
  VDragger* GetOwner() const { return owner_; }

 private:
  VDragger* owner_;
  std::vector<TbxHandle> handles_;
  std::vector<OSType> types_;
};

class VDragDropDragger : public VDragger {
 public:
  VDragDropDragger(VFrame* source, const VClic& click, uint32_t allowedActions);
  ~VDragDropDragger() override;

  VDragScrap* GetScrap();
  uint32_t GetAllowedActions() const { return allowedActions_; }
  // Properties of the drag's own (owned), in place of the source frame's.
  void SetDragProperties(VDragDropProperties* properties);
  VDragDropProperties* GetDragProperties() const { return dragProperties_; }
  // While the mouse stays in the target and inside this rectangle (screen
  // coordinates), moves are reported as moving within.
  void SetWithinRect(const VRect& rect) { within_ = rect; }
  // The frame hears of the drag at a screen point (in its own coordinates).
  void NotifyFrame(VFrame* frame, const VPoint& screen, int16_t phase, DragDropInfo* info);

  // What the drag did, for those who follow it: the phases told, in order.
  struct Told {
    VFrame* frame;
    int16_t phase;
    VPoint point;
  };
  const std::vector<Told>& GetTold() const { return told_; }

 protected:
  void BeginDrag(DragDropInfo* info) override;
  void TrackDrag(VFrame* oldTarget, VFrame* newTarget, int32_t dx, int32_t dy,
                 DragDropInfo* info) override;
  void EndDrag(VFrame* target, DragDropInfo* info) override;
  void HideFeedback(bool) override;
  VFrame* FindTarget(TbxWindow native, const VPoint& point) override;

 private:
  VRect within_;
  uint32_t allowedActions_;
  VDragDropProperties* dragProperties_ = nullptr;
  VDragScrap* scrap_ = nullptr;
  std::vector<Told> told_;
};

// Finds the frame that takes a drop: the frame under the point or the
// nearest of its ancestors whose properties accept the drag.
class VDragDropLocator : public VDropFrameLocator {
 public:
  VFrame* FindDropTarget(VDragger* drag, TbxWindow native, const VPoint& point) override;
};
