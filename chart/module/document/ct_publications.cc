#include "chart/module/document/ct_publications.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_area_store.h"
#include "chart/module/document/ct_doc_file.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_doc_objects_io.h"
#include "chart/module/document/ct_host_data.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/routines/ct_link_dialogs.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int32_t kUndefined = -32000;

CtAnnouncement gLast{};

uint8_t* Bytes(TbxHandle h) { return static_cast<uint8_t*>(CtHandleData(h)); }

bool Valid(TbxHandle pub) { return pub && CtHandleSize(pub) > kCtPubName; }

TbxHandle Previous(TbxHandle pub) { return CtLoad<TbxHandle>(Bytes(pub), kCtPubPrevious); }
void SetPrevious(TbxHandle pub, TbxHandle list) { CtStore(Bytes(pub), kCtPubPrevious, list); }
void SetObjects(TbxHandle pub, TbxHandle list) { CtStore(Bytes(pub), kCtPubObjects, list); }
void SetChanged(TbxHandle pub, bool on) { Bytes(pub)[kCtPubChanged] = on ? 1 : 0; }
bool Changed(TbxHandle pub) { return Bytes(pub)[kCtPubChanged] != 0; }

bool SameName(const uint8_t* a, const uint8_t* b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

uint16_t Flags(TbxHandle o) {
  const CtDocObject* d = CtObjectOf(o);
  return d != nullptr ? d->flags : 0;
}

bool AnyFlag(TbxHandle o, uint16_t bit) {
  if (Flags(o) & bit) return true;
  const TbxHandle members = CtObjectHandleField(o, kCtGroupMembers);
  if (CtObjectKindOf(o) != kCtGroup) return false;
  for (int32_t i = 0; i < CtListCount(members); ++i)
    if (AnyFlag(CtListAt(members, i), bit)) return true;
  return false;
}

// Keeps the publication's list as its previous one, once per pending step.
void KeepPrevious(TbxHandle pub) {
  if (Previous(pub)) return;
  TbxHandle copy = CtPublicationObjects(pub);
  if (copy && CtHandToHand(&copy) == 0) SetPrevious(pub, copy);
}

std::vector<TbxHandle> Entries(TbxHandle list) {
  std::vector<TbxHandle> out;
  for (int32_t i = 0; i < CtListCount(list); ++i) out.push_back(CtListAt(list, i));
  return out;
}

void PutEntries(TbxHandle pub, const std::vector<TbxHandle>& entries) {
  TbxHandle list = CtPublicationObjects(pub);
  if (!list) return;
  if (CtSetObjectListCount(list, int32_t(entries.size())) != 0) return;
  for (size_t i = 0; i < entries.size(); ++i) CtListPut(list, int32_t(i), entries[i]);
}

void MarkPublicationChanged(CtArea* area, TbxHandle pub) {
  SetChanged(pub, true);
  area->editor.linksChanged = 1;
}

TbxHandle AsHandle(int32_t id) { return TbxHandle{uint32_t(id)}; }

// The reference a block holds: the type, then the name.
bool ReadRef(int32_t id, CtPublicationRef* ref) {
  const TbxHandle h = AsHandle(id);
  if (!h || !TbxHandleIsValid(h) || CtHandleSize(h) < 5) return false;
  const uint8_t* b = Bytes(h);
  ref->type = CtLoad<TbxResType>(b, 0);
  const uint8_t n = std::min<uint8_t>(b[4], uint8_t(kCtMaxLinkName));
  if (CtHandleSize(h) < 5 + n) return false;
  ref->name[0] = n;
  std::memcpy(ref->name + 1, b + 5, n);
  return true;
}

// The port the area draws in: its own surface, else its window's.
TbxPort AreaPort(const CtArea* area) {
  if (area->ownWindow != 0) return area->ownWindow;
  return area->chartWindow != 0 ? area->chartWindow : area->hostWindow;
}

// The picture of the area's publication; -1 when none matches or it is empty.
int32_t PublicationPicture(CtArea* area, const CtPublicationRef& ref) {
  const TbxHandle pub = CtFindPublication(area, ref);
  if (!pub || CtListCount(CtPublicationObjects(pub)) == 0) return -1;
  const TbxPort saved = TbxPortGet();
  if (AreaPort(area) != 0 && TbxPortExists(AreaPort(area))) TbxPortSet(AreaPort(area));
  TbxHandle picture{};
  const int16_t e = CtObjectsToPicture(area, CtPublicationObjects(pub), &picture, true);
  TbxPortSet(saved);
  if (e != 0 || !picture) {
    CtDisposeHandle(picture);
    return -1;
  }
  return int32_t(picture.id);
}

// A document in a block or a picture read into a temporary area: what it
// publishes answers.  Its stored code may not run: it comes from outside.
int32_t TemporaryAreaPicture(int32_t selector, TbxHandle block, const CtPublicationRef& ref) {
  const TbxPort port = TbxPortGet();
  int32_t id = 0;
  if (CtNewArea(nullptr, &id, nullptr) != 0 || id == 0) return 0;
  const TbxHandle handle = AsHandle(id);
  CtArea* area = CtAreaOf(handle);
  area->editor.valuesAllowed = 0;
  const int16_t read =
      selector == -5 ? CtReadDocument(area, block, -1) : CtLoadFromPicture(area, true, block);
  int32_t answer = 0;
  if (read == 0) {
    area->editor.valuesAllowed = 0;
    area->hasDocFile = 0;
    CtRefreshHostData(area, false, area->objectList);
    answer = PublicationPicture(area, ref);
  }
  CtReleaseArea(handle);
  CtDisposeArea(handle);
  TbxPortSet(port);
  return answer;
}

// Marks (removed) every object linked under the name; groups lose the
// marked members.  True when any was marked.
bool MarkLinked(CtArea* area, const uint8_t* name, TbxHandle list) {
  bool any = false;
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle o = CtListAt(list, i);
    CtObjectLink link{};
    CtGetObjectLink(area, &link, o);
    if (link.name[0] != 0 && SameName(link.name, name)) {
      CtSetObjectRemoved(area, true, o);
      CtInvalidateObject(area, o);
      any = true;
      continue;
    }
    if (CtObjectKindOf(o) != kCtGroup) continue;
    const TbxHandle members = CtObjectHandleField(o, kCtGroupMembers);
    if (!MarkLinked(area, name, members)) continue;
    CtInvalidateObject(area, o);
    CtDropRemovedFromPublications(area, false);
    CtPurgeRemoved(area, true, members);
    CtUpdateBounds(area, o);
    CtInvalidateObject(area, o);
    any = true;
  }
  return any;
}

}  // namespace

TbxHandle CtNextPublication(TbxHandle p) {
  return Valid(p) ? CtLoad<TbxHandle>(Bytes(p), kCtPubNext) : TbxHandle{};
}
TbxHandle CtPublicationObjects(TbxHandle p) {
  return Valid(p) ? CtLoad<TbxHandle>(Bytes(p), kCtPubObjects) : TbxHandle{};
}

void CtPublicationRefOf(TbxHandle p, CtPublicationRef* out) {
  *out = CtPublicationRef{};
  if (!Valid(p)) return;
  out->type = CtLoad<TbxResType>(Bytes(p), kCtPubType);
  const uint8_t* name = Bytes(p) + kCtPubName;
  const uint8_t n = uint8_t(std::min<int32_t>(
      name[0], std::min<int32_t>(kCtMaxLinkName, CtHandleSize(p) - kCtPubName - 1)));
  out->name[0] = n;
  std::memcpy(out->name + 1, name + 1, n);
}

TbxHandle CtAppendPublication(CtArea* area, const CtPublicationRef& ref, TbxHandle members) {
  const uint8_t n = std::min<uint8_t>(ref.name[0], uint8_t(kCtMaxLinkName));
  const TbxHandle pub = CtNewHandle(kCtPubName + 1 + n);
  if (!pub) return {};
  if (!members && CtNewObjectList(0, &members) != 0) {
    CtDisposeHandle(pub);
    return {};
  }
  uint8_t* b = Bytes(pub);
  CtStore(b, kCtPubObjects, members);
  CtStore(b, kCtPubType, ref.type);
  b[kCtPubName] = n;
  std::memcpy(b + kCtPubName + 1, ref.name + 1, n);
  if (!area->linkList) {
    area->linkList = pub;
  } else {
    TbxHandle last = area->linkList;
    while (CtNextPublication(last)) last = CtNextPublication(last);
    CtStore(Bytes(last), kCtPubNext, pub);
  }
  return pub;
}

void CtRemovePublication(CtArea* area, TbxHandle pub) {
  if (area->linkList == pub) {
    area->linkList = CtNextPublication(pub);
  } else {
    for (TbxHandle p = area->linkList; p; p = CtNextPublication(p))
      if (CtNextPublication(p) == pub) {
        CtStore(Bytes(p), kCtPubNext, CtNextPublication(pub));
        break;
      }
  }
  CtDisposeHandle(Previous(pub));
  CtDisposeHandle(CtPublicationObjects(pub));
  CtDisposeHandle(pub);
}

void CtDisposePublications(CtArea* area) {
  TbxHandle p = area->linkList;
  area->linkList = {};
  while (p) {
    const TbxHandle next = CtNextPublication(p);
    CtDisposeHandle(Previous(p));
    CtDisposeHandle(CtPublicationObjects(p));
    CtDisposeHandle(p);
    p = next;
  }
}

TbxHandle CtFindPublication(CtArea* area, const CtPublicationRef& ref) {
  for (TbxHandle p = area->linkList; p; p = CtNextPublication(p)) {
    CtPublicationRef own{};
    CtPublicationRefOf(p, &own);
    if (own.type == ref.type && SameName(own.name, ref.name)) return p;
  }
  return {};
}

const CtAnnouncement& CtLastAnnouncement() { return gLast; }

void CtAnnouncePublication(CtArea* area, int32_t location1, int32_t location2, TbxHandle pub) {
  ++gLast.count;
  CtPublicationRefOf(pub, &gLast.ref);
  gLast.location1 = location1;
  gLast.location2 = location2;
  // The fields go with the announcement; a memory error leaves them out.
  gLast.fields.clear();
  TbxHandle pairs = CtNewHandle(0);
  if (pairs && CtCollectReferencedFields(area, pairs, CtPublicationObjects(pub)) == 0) {
    const int32_t n = CtHandleSize(pairs) / 2;
    for (int32_t i = 0; i < n; ++i) gLast.fields.push_back(CtLoad<int16_t>(Bytes(pairs), 2 * i));
  }
  CtDisposeHandle(pairs);
}

void CtRegisterPublications(CtArea* area, bool registering) {
  // This host serves no register or withdraw request: a publication a
  // document brings is only withdrawn, which the host answers for none.
  if (!registering) CtUnpublishLinks(area);
}

void CtAnnounceInFile(CtArea* area, int16_t /*volume*/, const uint8_t* /*fileName*/) {
  for (TbxHandle p = area->linkList; p; p = CtNextPublication(p))
    CtAnnouncePublication(area, 0, 0, p);
}

void CtAnnounceInField(CtArea* area, int16_t table, int16_t field) {
  for (TbxHandle p = area->linkList; p; p = CtNextPublication(p))
    CtAnnouncePublication(area, table, field, p);
}

void CtDropRemovedFromPublications(CtArea* area, bool keepPrevious) {
  for (TbxHandle p = area->linkList; p; p = CtNextPublication(p)) {
    std::vector<TbxHandle> kept;
    const std::vector<TbxHandle> all = Entries(CtPublicationObjects(p));
    for (TbxHandle o : all)
      if (!(Flags(o) & kCtRemoved)) kept.push_back(o);
    if (kept.size() == all.size()) continue;
    if (keepPrevious) KeepPrevious(p);
    PutEntries(p, kept);
    MarkPublicationChanged(area, p);
    CtAnnouncePublication(area, kUndefined, 0, p);
  }
}

void CtNoteChangedPublications(CtArea* area) {
  if (area->editor.changeFlags == 0 || !area->linkList) return;
  for (TbxHandle p = area->linkList; p; p = CtNextPublication(p))
    for (TbxHandle o : Entries(CtPublicationObjects(p)))
      if (AnyFlag(o, kCtChanged)) MarkPublicationChanged(area, p);
  for (TbxHandle p = area->linkList; p; p = CtNextPublication(p))
    CtSetListChanged(area, false, CtPublicationObjects(p));
}

void CtSendChangedPublications(CtArea* area) {
  if (!area->editor.linksChanged) return;
  area->editor.linksChanged = 0;
  for (TbxHandle p = area->linkList; p; p = CtNextPublication(p)) {
    if (!Changed(p)) continue;
    SetChanged(p, false);
    CtPublicationRef ref{};
    CtPublicationRefOf(p, &ref);
    CtHostUpdatePublication(ref.name, TbxHandle{});
  }
}

void CtRestoreLinks(CtArea* area, bool /*redraw*/) {
  for (TbxHandle p = area->linkList; p; p = CtNextPublication(p)) {
    const TbxHandle previous = Previous(p);
    if (!previous) continue;
    CtDisposeHandle(CtPublicationObjects(p));
    SetObjects(p, previous);
    SetPrevious(p, TbxHandle{});
    MarkPublicationChanged(area, p);
  }
}

void CtRemoveEmptyLinks(CtArea* area) {
  TbxHandle p = area->linkList;
  while (p) {
    const TbxHandle next = CtNextPublication(p);
    CtDisposeHandle(Previous(p));
    SetPrevious(p, TbxHandle{});
    if (CtListCount(CtPublicationObjects(p)) == 0) {
      CtPublicationRef ref{};
      CtPublicationRefOf(p, &ref);
      CtHostUnpublish(ref.name);
      CtRemovePublication(area, p);
    }
    p = next;
  }
}

void CtUnpublishLinks(CtArea* area) {
  for (TbxHandle p = area->linkList; p; p = CtNextPublication(p)) {
    CtPublicationRef ref{};
    CtPublicationRefOf(p, &ref);
    CtHostUnpublish(ref.name);
  }
}

void CtGroupInPublications(CtArea* area, TbxHandle group) {
  const std::vector<TbxHandle> members = Entries(CtObjectHandleField(group, kCtGroupMembers));
  for (TbxHandle p = area->linkList; p; p = CtNextPublication(p)) {
    std::vector<TbxHandle> out;
    bool held = false;
    for (TbxHandle o : Entries(CtPublicationObjects(p))) {
      if (std::find(members.begin(), members.end(), o) == members.end()) {
        out.push_back(o);
      } else if (!held) {
        out.push_back(group);
        held = true;
      }
    }
    if (!held) continue;
    KeepPrevious(p);
    PutEntries(p, out);
  }
}

void CtUngroupInPublications(CtArea* area, TbxHandle group) {
  const std::vector<TbxHandle> members = Entries(CtObjectHandleField(group, kCtGroupMembers));
  for (TbxHandle p = area->linkList; p; p = CtNextPublication(p)) {
    const std::vector<TbxHandle> all = Entries(CtPublicationObjects(p));
    if (std::find(all.begin(), all.end(), group) == all.end()) continue;
    std::vector<TbxHandle> out;
    for (TbxHandle o : all) {
      if (o == group) out.insert(out.end(), members.begin(), members.end());
      else out.push_back(o);
    }
    KeepPrevious(p);
    PutEntries(p, out);
  }
}

void CtReorderPublications(CtArea* area) {
  const std::vector<TbxHandle> order = Entries(area->objectList);
  auto rank = [&](TbxHandle o) { return std::find(order.begin(), order.end(), o) - order.begin(); };
  for (TbxHandle p = area->linkList; p; p = CtNextPublication(p)) {
    std::vector<TbxHandle> all = Entries(CtPublicationObjects(p));
    std::vector<TbxHandle> sorted = all;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](TbxHandle a, TbxHandle b) { return rank(a) < rank(b); });
    if (sorted == all) continue;
    KeepPrevious(p);
    PutEntries(p, sorted);
  }
}

int16_t CtPublishCommand(CtArea* area) {
  if (!area->selectionGroup) return 0;
  CtCommitPendingUndo(area);
  uint8_t name[256] = {0};
  if (!CtPublishLinkDialog(name)) return 0;
  if (CtHostPublicationExists(name)) return kCtErrAlreadyPublished;
  // The host creates and registers a publication; this one refuses, which
  // ends the command before anything is kept.
  return CtHostPublish(name, TbxHandle{});
}

int16_t CtSubscribeCommand(CtArea* area) {
  CtCommitPendingUndo(area);
  // The host lets the user choose a subscription; this one offers none.
  // The host lets the user choose a subscription; this one offers none, so
  // nothing was chosen and nothing happens.
  return 0;
}

int16_t CtCancelPublication(CtArea* area, const uint8_t* name) {
  CtCommitPendingUndo(area);
  uint8_t chosen[256] = {0};
  std::memcpy(chosen, name, size_t(name[0]) + 1);
  if (chosen[0] == 0 && !CtChooseLinkDialog(area, 2, chosen)) return 0;
  CtPublicationRef ref{TbxFourCC("PICT"), {}};
  std::memcpy(ref.name, chosen, size_t(chosen[0]) + 1);
  const TbxHandle found = CtFindPublication(area, ref);
  if (!found) return kCtErrNoPublication;
  CtMarkChanged(area);
  CtRemovePublication(area, found);
  CtHostUpdatePublication(ref.name, TbxHandle{});
  CtHostUnpublish(ref.name);
  CtHostUpdatePublication(ref.name, TbxHandle{});
  return 0;
}

int16_t CtAddToPublication(CtArea* area, const uint8_t* name) {
  if (!area->selectionGroup) return 0;
  CtCommitPendingUndo(area);
  CtPublicationRef ref{TbxFourCC("PICT"), {}};
  std::memcpy(ref.name, name, size_t(name[0]) + 1);
  if (ref.name[0] == 0 && !CtChooseLinkDialog(area, 3, ref.name)) return 0;
  const TbxHandle pub = CtFindPublication(area, ref);
  if (!pub) return kCtErrNoPublication;
  const TbxHandle selection = CtObjectHandleField(area->selectionGroup, kCtGroupMembers);
  for (TbxHandle o : Entries(selection)) {
    CtObjectLink link{};
    CtGetObjectLink(area, &link, o);
    if (link.name[0] != 0 && CtHostPublicationExists(link.name)) return kCtErrAlreadyPublished;
  }
  // The publication's objects and the selection, in document order.
  std::vector<TbxHandle> members;
  const std::vector<TbxHandle> held = Entries(CtPublicationObjects(pub));
  for (TbxHandle o : Entries(area->objectList))
    if ((Flags(o) & kCtSelected) || std::find(held.begin(), held.end(), o) != held.end())
      members.push_back(o);
  TbxHandle list = CtPublicationObjects(pub);
  if (CtSetObjectListCount(list, int32_t(members.size())) != 0) return kMemFullErr;
  CtMarkChanged(area);
  for (size_t i = 0; i < members.size(); ++i) CtListPut(list, int32_t(i), members[i]);
  MarkPublicationChanged(area, pub);
  CtAnnouncePublication(area, kUndefined, 0, pub);
  return 0;
}

int16_t CtCancelSubscription(CtArea* area, const uint8_t* name) {
  CtCommitPendingUndo(area);
  uint8_t chosen[256] = {0};
  std::memcpy(chosen, name, size_t(name[0]) + 1);
  if (chosen[0] == 0 && !CtChooseLinkDialog(area, 1, chosen)) return 0;
  if (!MarkLinked(area, chosen, area->objectList)) return 0;
  CtMarkChanged(area);
  CtDropRemovedFromPublications(area, false);
  CtPurgeRemoved(area, true, area->objectList);
  CtRebuildSelection(area);
  return 0;
}

void CtLinkedPictureEvent(int32_t selector, TbxHandle block, int32_t* result) {
  if (result == nullptr) return;
  CtPublicationRef ref{};
  const bool named = ReadRef(*result, &ref);
  *result = 0;
  if (!named) return;
  if (selector == -6) {
    if (!CtIsOpenArea(block) || !CtMakeAreaCurrent(block)) return;
    *result = PublicationPicture(CtAreaOf(block), ref);
    return;
  }
  if (!block || !TbxHandleIsValid(block)) return;
  *result = TemporaryAreaPicture(selector, block, ref);
}
