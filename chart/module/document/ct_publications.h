// Publications and subscriptions of a chart document.
//
// A publication is one block in the chain from CtArea::linkList (layout in
// ct_doc_objects_io.h): the next publication, a changed flag, the published
// objects (an object list whose entries the publication does not own), the
// type, and the name.  While an undoable removal is pending a publication
// also keeps its previous member list (offset 14, never stored).  A
// subscribed object is an object with a link record.
//
// This host serves no publish-and-subscribe request, so no publication or
// subscription can be made here: Publish and Subscribe end at their first
// refused request, while adding to a publication and cancelling one or a
// subscription work on what a document brings.  May yield: no (the
// commands' dialogs run in the host).
#pragma once

#include <cstdint>
#include <vector>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

constexpr int32_t kCtPubPrevious = 14;
constexpr int16_t kCtErrNoPublication = 5;
constexpr int16_t kCtErrBadSubscription = 21;
constexpr int16_t kCtErrAlreadyPublished = 22;

// A publication reference: the type, then the name (length-prefixed).
struct CtPublicationRef {
  TbxResType type;
  uint8_t name[256];
};

TbxHandle CtNextPublication(TbxHandle publication);
TbxHandle CtPublicationObjects(TbxHandle publication);
void CtPublicationRefOf(TbxHandle publication, CtPublicationRef* out);
// A new publication of the name and type owning members (none: an empty
// list), appended to the area's chain; null when memory is short (members
// then stay the caller's).
TbxHandle CtAppendPublication(CtArea* area, const CtPublicationRef& ref, TbxHandle members);
// Unlinks and disposes it (its list, not the objects).
void CtRemovePublication(CtArea* area, TbxHandle publication);
void CtDisposePublications(CtArea* area);
// The same type and the same characters of the name.
TbxHandle CtFindPublication(CtArea* area, const CtPublicationRef& ref);

// What the module last announced of a publication (the host keeps no
// publications and is told nothing; this is what would have gone out).
struct CtAnnouncement {
  int32_t count;  // announcements made since the module started
  CtPublicationRef ref;
  int32_t location1, location2;
  // The (table, field) pairs the published objects refer to, as the
  // request carries them; empty when they hold no host data.
  std::vector<int16_t> fields;
};
const CtAnnouncement& CtLastAnnouncement();
void CtAnnouncePublication(CtArea* area, int32_t location1, int32_t location2, TbxHandle pub);

// Registers (or withdraws) every publication with the host, after a
// document was opened (or before its editing state goes).
void CtRegisterPublications(CtArea* area, bool registering);
// Announces every publication where the document now lies: the file saved
// (locations 0, 0 and the file's volume and name), or the record field it
// was stored into (the table and the field as locations).
void CtAnnounceInFile(CtArea* area, int16_t volume, const uint8_t* fileName);
void CtAnnounceInField(CtArea* area, int16_t table, int16_t field);

// Entries whose object carries the removed mark leave every publication's
// list; with keepPrevious an affected publication first keeps its former
// list for undo.  Each affected publication is marked changed and
// announced with the locations -32000, 0.
void CtDropRemovedFromPublications(CtArea* area, bool keepPrevious);
// After an event: publications whose objects changed are marked changed,
// and the changed ones are sent (their flags cleared).
void CtNoteChangedPublications(CtArea* area);
void CtSendChangedPublications(CtArea* area);
// Every publication holding a previous list takes it back.
void CtRestoreLinks(CtArea* area, bool redraw);
// Drops every previous list and removes the publications left empty.
void CtRemoveEmptyLinks(CtArea* area);
// Withdraws every publication from the host.
void CtUnpublishLinks(CtArea* area);

// The lists follow the arrangement commands: a new group stands in for its
// members, an ungrouped group's members for the group, and every list
// takes the document's order.
void CtGroupInPublications(CtArea* area, TbxHandle group);
void CtUngroupInPublications(CtArea* area, TbxHandle group);
void CtReorderPublications(CtArea* area);

// The commands of the object menu.  Publish and Subscribe ask the host
// first, which refuses here.
int16_t CtPublishCommand(CtArea* area);
int16_t CtSubscribeCommand(CtArea* area);
// With an empty name the user chooses one.  5: no such publication.
int16_t CtCancelPublication(CtArea* area, const uint8_t* name);
// 5: no such publication; 22: a selected object is published already.
int16_t CtAddToPublication(CtArea* area, const uint8_t* name);
// Every object linked under the name (groups searched) leaves the document.
int16_t CtCancelSubscription(CtArea* area, const uint8_t* name);

// The host's linked-picture requests (-6 an open area, -5 a chart
// document in a block, -4 a picture carrying one): *result names a block
// holding a publication reference on entry and receives the picture of the
// publication's objects, -1 when none matches or it holds no objects, 0
// when the area is not open or the document cannot be read.
void CtLinkedPictureEvent(int32_t selector, TbxHandle block, int32_t* result);
