// A new area's display set up from its kind, and a form area's document
// loaded: from the picture in the record field "name_" it is bound to, or
// else from the document file "name_.KCT" beside the database (then from
// the host's document store), or a copy of the default area's document that
// still waits to be stored.  The same loading runs again when the host
// reports that the record changed.  May yield: the host's field and file
// services run in the host.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

// The handle of an open area's block; none when it is not open.
TbxHandle CtHandleOfArea(const CtArea* area);
// The editor's setup_display: kind, frame, editor, port, scroll bars, the
// document loaded for a form area.
void CtSetupAreaDisplay(TbxHandle area);
// creating: the area is new (a fresh document stays when nothing loads).
void CtLoadAreaDocument(CtArea* area, bool creating);
// The number of the first field of table whose name equals name; 0 when
// none or the host reports an error.
int16_t CtFindFieldByName(int16_t table, const uint8_t* name);
// The area's bound field: "name_" of its table when it is a picture field
// (type 3 or 30), else 0.
int16_t CtBoundPictureField(const CtArea* area);
// Host data and linked objects refreshed (values only when the area shows
// them); the document marked changed when anything changed.
void CtRefreshAreaValues(CtArea* area, bool values);
// The reload check of a host update event: the values refreshed.
void CtReloadCheck(CtArea* area, bool values);
// A copy of picture without its last 6 bytes (the store stamp); 8 and no
// copy for 16 bytes or fewer.
int16_t CtCopyWithoutStamp(CtArea* area, TbxHandle picture, TbxHandle* out);
// The document's name and title: the area's name, else the untitled name
// (CtSetDocumentName).
void CtSetDocumentTitle(CtArea* area);
// Every chart object of the list (groups included) reloads its data from
// its source; a group holding one gets its bounds again.
void CtReloadChartSources(CtArea* area, TbxHandle list);
