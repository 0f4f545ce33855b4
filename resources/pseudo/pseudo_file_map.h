// The map of an open pseudo resource file, in memory.
//
// Types in the order they were first added, each with its entries in the order
// they were added (the stored layout is in pseudo_file_layout.h).  Positions
// are 1-based, as callers of the resource calls count them.
//
// Lookups by type, by (type, id) and by handle go through hash indexes, so that
// a file of tens of thousands of resources is not scanned from the start on
// every call.  Appending keeps the indexes up to date; removing an entry moves
// later positions, so it only marks them stale and the next lookup rebuilds
// them.  Handles must therefore be attached and detached through SetHandle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/tbx_types.h"

// One entry in memory.  `counter` and the attribute bits other than changed,
// hidden and second key are in-memory state (pseudo_file_layout.h).
struct PseudoResMapEntry {
  TbxHandle handle;        // the data while loaded; change through SetHandle
  int32_t offset = 0;      // the block's file offset
  int32_t storedSize = 0;  // data size + 8; 0 for an entry added without data
  uint8_t counter = 0;     // use counter
  uint8_t attributes = 0;  // kPseudoAttr* bits
  int16_t id = 0;
  uint32_t time = 0;  // seconds since 1904
  // Set when `handle` is an empty stand-in made while loading was switched
  // off: the data were not read, so the next access with loading on reads
  // them.  A resource whose data really are empty keeps it clear and is not
  // read again.
  bool notLoaded = false;

  int32_t DataSize() const { return storedSize > 8 ? storedSize - 8 : 0; }
  uint16_t StateWord() const { return uint16_t(counter | (uint16_t(attributes) << 8)); }
};

struct PseudoTypeList {
  TbxResType type = 0;
  std::vector<PseudoResMapEntry> entries;
};

class PseudoMap {
 public:
  // The most entries of one type and the most types (the stored counts are
  // signed 16-bit).
  static constexpr int32_t kMaxCount = 32767;

  int32_t TypeCount() const { return int32_t(types_.size()); }
  PseudoTypeList& TypeAt(int32_t typePos) { return types_[size_t(typePos - 1)]; }
  const PseudoTypeList& TypeAt(int32_t typePos) const { return types_[size_t(typePos - 1)]; }
  PseudoResMapEntry& EntryAt(int32_t typePos, int32_t entryPos) {
    return types_[size_t(typePos - 1)].entries[size_t(entryPos - 1)];
  }

  // The type's position, 0 when absent (the first list of that type).
  int32_t FindType(TbxResType type) const;
  // The position of the first entry of the type with that id, 0 when none.
  int32_t FindId(int32_t typePos, int16_t id) const;
  // The entry holding h; false when none does.
  bool FindHandle(TbxHandle h, int32_t* typePos, int32_t* entryPos) const;

  // Appends a type with no entries (or an entry to a type); the new position.
  // The caller checks kMaxCount first.
  int32_t AppendType(TbxResType type);
  int32_t AppendEntry(int32_t typePos, const PseudoResMapEntry& entry);
  // Takes an entry out (later ones move up); a type left without entries
  // leaves the map.  The entry's handle is not disposed.
  void RemoveEntry(int32_t typePos, int32_t entryPos);
  // Attaches (or, with a null handle, detaches) the entry's data handle.
  void SetHandle(int32_t typePos, int32_t entryPos, TbxHandle h);

  // Used while reading a stored map: appends a whole type list as read.
  void AppendStoredType(PseudoTypeList&& list);
  void Clear();

  // Stored size: 2 + the sum over the types of (n x 20 + 6).
  int64_t StoredSize() const;

  bool changed = false;

 private:
  void Rebuild() const;

  std::vector<PseudoTypeList> types_;
  // Indexes, rebuilt on demand after a removal.
  mutable bool stale_ = false;
  mutable std::unordered_map<TbxResType, int32_t> typeIndex_;
  mutable std::vector<std::unordered_map<int16_t, int32_t>> idIndex_;
  struct Place {
    int32_t typePos;
    int32_t entryPos;
  };
  mutable std::unordered_map<uint32_t, Place> handleIndex_;
};
