#include "resources/pseudo/pseudo_file_map.h"

#include "resources/pseudo/pseudo_file_layout.h"

int32_t PseudoMap::FindType(TbxResType type) const {
  if (stale_) Rebuild();
  const auto it = typeIndex_.find(type);
  return it == typeIndex_.end() ? 0 : it->second;
}

int32_t PseudoMap::FindId(int32_t typePos, int16_t id) const {
  if (typePos < 1 || typePos > TypeCount()) return 0;
  if (stale_) Rebuild();
  const auto& ids = idIndex_[size_t(typePos - 1)];
  const auto it = ids.find(id);
  return it == ids.end() ? 0 : it->second;
}

bool PseudoMap::FindHandle(TbxHandle h, int32_t* typePos, int32_t* entryPos) const {
  if (!h) return false;
  if (stale_) Rebuild();
  const auto it = handleIndex_.find(h.id);
  if (it == handleIndex_.end()) return false;
  *typePos = it->second.typePos;
  *entryPos = it->second.entryPos;
  return true;
}

int32_t PseudoMap::AppendType(TbxResType type) {
  if (stale_) Rebuild();
  types_.push_back(PseudoTypeList{type, {}});
  const int32_t pos = TypeCount();
  typeIndex_.emplace(type, pos);  // keeps an earlier list of the same type first
  idIndex_.emplace_back();
  return pos;
}

int32_t PseudoMap::AppendEntry(int32_t typePos, const PseudoResMapEntry& entry) {
  if (stale_) Rebuild();
  auto& entries = TypeAt(typePos).entries;
  entries.push_back(entry);
  const int32_t pos = int32_t(entries.size());
  idIndex_[size_t(typePos - 1)].emplace(entry.id, pos);
  if (entry.handle) handleIndex_[entry.handle.id] = Place{typePos, pos};
  return pos;
}

void PseudoMap::RemoveEntry(int32_t typePos, int32_t entryPos) {
  auto& entries = TypeAt(typePos).entries;
  entries.erase(entries.begin() + (entryPos - 1));
  if (entries.empty()) types_.erase(types_.begin() + (typePos - 1));
  stale_ = true;
}

void PseudoMap::SetHandle(int32_t typePos, int32_t entryPos, TbxHandle h) {
  if (stale_) Rebuild();
  PseudoResMapEntry& e = EntryAt(typePos, entryPos);
  if (e.handle) handleIndex_.erase(e.handle.id);
  e.handle = h;
  if (h) handleIndex_[h.id] = Place{typePos, entryPos};
}

void PseudoMap::AppendStoredType(PseudoTypeList&& list) {
  types_.push_back(std::move(list));
  stale_ = true;
}

void PseudoMap::Clear() {
  types_.clear();
  typeIndex_.clear();
  idIndex_.clear();
  handleIndex_.clear();
  stale_ = false;
  changed = false;
}

int64_t PseudoMap::StoredSize() const {
  int64_t size = 2;
  for (const PseudoTypeList& t : types_) {
    size += int64_t(t.entries.size()) * kPseudoEntrySize + kPseudoTypeHeadSize;
  }
  return size;
}

void PseudoMap::Rebuild() const {
  typeIndex_.clear();
  handleIndex_.clear();
  idIndex_.assign(types_.size(), {});
  for (size_t t = 0; t < types_.size(); ++t) {
    const int32_t typePos = int32_t(t + 1);
    typeIndex_.emplace(types_[t].type, typePos);
    auto& ids = idIndex_[t];
    const auto& entries = types_[t].entries;
    for (size_t e = 0; e < entries.size(); ++e) {
      const int32_t entryPos = int32_t(e + 1);
      ids.emplace(entries[e].id, entryPos);
      if (entries[e].handle) handleIndex_[entries[e].handle.id] = Place{typePos, entryPos};
    }
  }
  stale_ = false;
}
