// The framework's start and stop.
//
// VFrameworkInit brings the framework up, in this order:
//    1. the pool allocator (first chunk of 65,535 bytes);
//    2. the global memory manager;
//    3. the host service entry (SetHostServiceEntry);
//    4. the international root and its default manager, for the language
//       given (-2: the user's default);
//    5. the engine object, with the host service entry;
//    6. the system object, then its file-type table (VSystem::LoadFileTypeMap);
//    7. the international root's language reset (keyboard settings, then the
//       default language made current);
//    8. the system object's fonts and printer;
//    9. the cursor, the tip object and the clipboard scrap;
//   10. the look handlers;
//   11. the menus module, then its window hook;
//   12. rich edit;
//   13. the picture module;
//   14. the shared hidden text edit;
// and sets the framework start mark (framework_mark.h).  An object that
// cannot be allocated leaves its global null; nothing is reported.  A second
// call while the framework is started does nothing.
//
// VFrameworkExit takes it down: nothing when the pool allocator does not exist
// (the framework was never started); otherwise
//    1. the picture module;  2. the native text edit's offscreen world;
//    3. rich edit;  4. the menu window hook, then the menus module;
//    5. the colour objects of the look module;  6. the shared text edit;
//    7. the clipboard scrap, the tip object, the cursor, the engine object
//       (and with it the host service entry) and the system object, each
//       when it exists;
//    8. the international root;  9. the global memory manager;
//   10. every chunk of the pool allocator, then the pool itself;
// and clears the start mark.  Afterwards every global it made is null.
//
// The memory manager and the pool are the first made and the last undone, so
// that everything else can give its memory back through them.
#pragma once

#include <cstdint>

#include "kernel/system/host_services.h"

void VFrameworkInit(HostServiceEntry entry, int32_t language);
void VFrameworkExit();
