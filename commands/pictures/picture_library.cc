#include "commands/pictures/picture_library.h"

#include <cstring>

#include "commands/pictures/picture_document.h"
#include "language/tokens/name_tables.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_swap.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

constexpr TbxResType kLibraryType = TbxFourCC("PIC#");
constexpr int16_t kLibraryId = 128;
constexpr TbxResType kPictureType = TbxFourCC("PICT");
constexpr int32_t kEntryBytes = 34;
constexpr int16_t kNoSuchPicture = -192;

uint16_t Load16(const uint8_t* p, bool bigEndian) {
  return bigEndian ? TbxLoadBE16(p) : TbxLoadLE16(p);
}

// The library as read for one structure file (by its object and number).
struct KeptLibrary {
  const CPseudoResFile* file = nullptr;
  int16_t ref = 0;
  std::vector<PictureLibraryEntry> entries;
};

// Runs f with the structure file current; false without a structure.
template <typename F>
bool WithStructureCurrent(F f) {
  CPseudoResManager* manager = CPseudoResManager::Get();
  CPseudoResFile* structure = manager ? manager->structureFile() : nullptr;
  if (!structure) return false;
  const int16_t previous = PseudoCurResFile();
  PseudoUseResFile(structure->refNum());
  f(structure);
  if (previous != 0) PseudoUseResFile(previous);
  return true;
}

}  // namespace

bool ParsePictureLibrary(const uint8_t* bytes, int32_t size, bool bigEndian,
                         std::vector<PictureLibraryEntry>* entries) {
  entries->clear();
  if (size < 2) return false;
  const int32_t count = Load16(bytes, bigEndian);
  if (int64_t(count) * kEntryBytes > size - 2) return false;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* e = bytes + 2 + kEntryBytes * i;
    if (e[0] > 31) {
      entries->clear();
      return false;
    }
    PictureLibraryEntry entry{};
    std::memcpy(entry.name, e, size_t(e[0]) + 1);
    entry.id = int16_t(Load16(e + 32, bigEndian));
    entries->push_back(entry);
  }
  return true;
}

const std::vector<PictureLibraryEntry>& PictureLibrary() {
  static KeptLibrary kept;
  CPseudoResManager* manager = CPseudoResManager::Get();
  const CPseudoResFile* structure = manager ? manager->structureFile() : nullptr;
  if (!structure) {
    kept = KeptLibrary{};
    return kept.entries;
  }
  if (kept.file == structure && kept.ref == structure->refNum()) return kept.entries;
  kept = KeptLibrary{structure, structure->refNum(), {}};
  WithStructureCurrent([](CPseudoResFile*) {
    const TbxHandle h = PseudoGet1Resource(kLibraryType, kLibraryId);
    const int32_t size = h ? TbxHandleGetSize(h) : 0;
    if (size <= 0) return;
    HandleStateSaver lock(h);
    // The pseudo resources hand 'PIC#' over in host order, whatever the file's.
    ParsePictureLibrary(lock.as<uint8_t>(), size, !TbxHostIsLittleEndian(), &kept.entries);
  });
  return kept.entries;
}

int16_t FindLibraryPictureByName(TbxConstPString name) {
  for (const auto& e : PictureLibrary()) {
    if (CompareVariableNames(name, e.name) == 0) return e.id;
  }
  return -1;
}

int16_t LibraryPicture(int16_t id, TbxHandle* picture) {
  *picture = TbxHandle{};
  int16_t err = kNoSuchPicture;
  WithStructureCurrent([&](CPseudoResFile*) {
    const TbxHandle h = PseudoGet1Resource(kPictureType, id);
    if (!h) return;
    HandleStateSaver lock(h);
    *picture = PictureValueFromData(lock.data(), TbxHandleGetSize(h), &err);
  });
  return err;
}
