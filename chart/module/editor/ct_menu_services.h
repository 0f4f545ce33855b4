// The chart menus' part of the editor services (ct_editor_services.h): the
// strips' layout and drawing, the menu strip's tracking, the window button,
// the menu state, the command dispatch and the tooltips.  Installed by the
// program at start (InstallChartModule).  May yield: no.
#pragma once

void CtInstallMenuServices();
