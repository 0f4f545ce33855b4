#include "chart/module/routines/ct_link_routines.h"

#include <algorithm>
#include <cstring>

#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_area_store.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_doc_objects_io.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/routines/ct_link_dialogs.h"
#include "chart/module/routines/ct_routine_args.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_text.h"

namespace {

constexpr int16_t kErrNoLink = 5, kErrAlreadyLinked = 22, kErrLinkExists = 37;

// The name parameter cut to 31 characters, else the dialog's answer.
bool LinkName(CtArea* area, const void* param, int16_t chooseMode, uint8_t name[256]) {
  CtReadPString(param, name);
  name[0] = uint8_t(std::min<int32_t>(name[0], kCtMaxLinkName));
  if (name[0] != 0) return true;
  return chooseMode == 0 ? CtPublishLinkDialog(name) : CtChooseLinkDialog(area, chooseMode, name);
}

// Link names are the same without regard to case or diacritics.
bool SameName(const uint8_t* a, const uint8_t* b) { return CtSameName(a, b); }

const uint8_t* PublicationName(TbxHandle p) {
  return static_cast<const uint8_t*>(CtHandleData(p)) + kCtPubName;
}
TbxHandle NextPublication(TbxHandle p) { return CtLoad<TbxHandle>(CtHandleData(p), kCtPubNext); }
TbxHandle PublicationObjects(TbxHandle p) {
  return CtLoad<TbxHandle>(CtHandleData(p), kCtPubObjects);
}

// The area's publication of that name; *previous the one before it.
TbxHandle FindLink(CtArea* area, const uint8_t* name, TbxHandle* previous = nullptr) {
  TbxHandle before{};
  for (TbxHandle p = area->linkList; p; p = NextPublication(p)) {
    if (CtHandleSize(p) > kCtPubName && SameName(PublicationName(p), name)) {
      if (previous != nullptr) *previous = before;
      return p;
    }
    before = p;
  }
  return {};
}

bool Contains(TbxHandle list, TbxHandle object) {
  for (int32_t i = 0; i < CtListCount(list); ++i)
    if (CtListAt(list, i) == object) return true;
  return false;
}

// Selects every object of list (and of its groups) linked under name.
void SelectLinked(CtArea* area, const uint8_t* name, TbxHandle list) {
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle object = CtListAt(list, i);
    CtObjectLink link{};
    CtGetObjectLink(area, &link, object);
    if (link.name[0] != 0 && SameName(link.name, name)) CtSetObjectSelected(area, true, object);
    if (CtObjectKindOf(object) == kCtGroup)
      SelectLinked(area, name, CtObjectHandleField(object, kCtGroupMembers));
  }
}

}  // namespace

int16_t CtPublishLink(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  bool temporary = false;
  TbxHandle list{};
  if (const int16_t e = CtObjectListOf(area, false, CtReadLong(params[1]), &temporary, &list))
    return e;
  uint8_t name[256];
  int16_t e = LinkName(area, params[2], 0, name) ? 0 : int16_t(kCtErrCancelled);
  if (e == 0 && (CtHostPublicationExists(name) || FindLink(area, name))) e = kErrLinkExists;
  TbxHandle picture{};
  if (e == 0) e = CtObjectsToPicture(area, list, &picture, false);
  // The host creates and registers the publication; only then does the
  // area keep a link record of it.
  if (e == 0) e = CtHostPublish(name, picture);
  // The link's member list: a one-object list made for the lookup is
  // taken over, the document's or the selection's is copied.
  TbxHandle members{};
  if (e == 0 && temporary) {
    members = list;
    temporary = false;
  } else if (e == 0) {
    e = CtDuplicateIfHandle(list, &members);
  }
  if (e == 0) {
    const TbxHandle pub = CtNewHandle(kCtPubName + 1 + name[0]);
    if (!pub) e = kMemFullErr;
    if (e == 0) {
      uint8_t* p = static_cast<uint8_t*>(CtHandleData(pub));
      CtStore(p, kCtPubNext, area->linkList);
      CtStore(p, kCtPubObjects, members);
      CtStore(p, kCtPubType, TbxFourCC("PICT"));
      std::memcpy(p + kCtPubName, name, size_t(name[0]) + 1);
      area->linkList = pub;
      members = {};
      CtMarkChanged(area);
    }
  }
  CtDisposeHandle(members);
  CtDisposeHandle(picture);
  if (temporary) CtDisposeHandle(list);
  return e;
}

int16_t CtRemoveLink(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  uint8_t name[256];
  if (!LinkName(area, params[1], 2, name)) return kCtErrCancelled;
  TbxHandle previous{};
  const TbxHandle pub = FindLink(area, name, &previous);
  if (!pub) return kErrNoLink;
  CtMarkChanged(area);
  const TbxHandle next = NextPublication(pub);
  if (previous) CtStore(CtHandleData(previous), kCtPubNext, next);
  else area->linkList = next;
  CtHostUnpublish(name);
  CtDisposeHandle(PublicationObjects(pub));
  CtDisposeHandle(pub);
  return 0;
}

int16_t CtInsertLinkedObject(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = kCtUndefined;
  uint8_t name[256];
  if (!LinkName(area, params[1], 2, name)) return kCtErrCancelled;
  if (!CtHostPublicationExists(name)) return kErrNoLink;
  TbxHandle picture{};
  if (const int16_t e = CtHostSubscribe(name, &picture)) return e;
  const int32_t before = CtListCount(area->objectList);
  const int16_t e = CtAddPictureObject(area, picture, 0);
  CtDisposeHandle(picture);
  if (e != 0) return e;
  if (CtListCount(area->objectList) > before)
    *result = CtObjectOf(CtListAt(area->objectList, CtListCount(area->objectList) - 1))->id;
  return 0;
}

int16_t CtSelectLinkObjects(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  uint8_t name[256];
  if (!LinkName(area, params[1], 1, name)) return kCtErrCancelled;
  SelectLinked(area, name, area->objectList);
  CtRebuildSelection(area);
  CtUpdateSelectionBounds(area);
  return 0;
}

int16_t CtAddToLink(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  bool temporary = false;
  TbxHandle list{};
  if (const int16_t e = CtObjectListOf(area, false, CtReadLong(params[1]), &temporary, &list))
    return e;
  uint8_t name[256];
  int16_t e = LinkName(area, params[2], 3, name) ? 0 : int16_t(kCtErrCancelled);
  const TbxHandle pub = e == 0 ? FindLink(area, name) : TbxHandle{};
  if (e == 0 && !pub) e = kErrNoLink;
  const TbxHandle members = pub ? PublicationObjects(pub) : TbxHandle{};
  for (int32_t i = 0; e == 0 && i < CtListCount(list); ++i)
    if (Contains(members, CtListAt(list, i))) e = kErrAlreadyLinked;
  if (e == 0) e = CtAppendList(list, members);
  if (e == 0) {
    // The publication's data is sent again with the next refresh.
    CtStore<int16_t>(CtHandleData(pub), kCtPubChanged, 1);
    CtMarkChanged(area);
  }
  if (temporary) CtDisposeHandle(list);
  return e;
}
