// The tools' part of the chart editor's services: a click in an area's
// content, chart button, tool strip or rulers goes to the tools, and an
// arrow key moves or resizes the selection.  Installed by the program at
// start (InstallChartModule).
#pragma once

void CtInstallToolServices();
