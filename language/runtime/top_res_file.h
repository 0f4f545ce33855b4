// The resource file that list references read first: the top of the command
// library's list of resource files opened by the resource commands (the
// structure's file while that list is empty).  The command library keeps the
// list and installs the routine that makes its top current when the program
// starts; it leaves the current file alone while no database is open and
// while the process runs a dialog context.  Without the routine the current
// file stays as it is.
#pragma once

using UseTopResFileRoutine = void (*)();
// Installed once by the command library at the program's start; null takes
// it out.
void SetUseTopResFileRoutine(UseTopResFileRoutine routine);
// Makes the top file current through the installed routine.  May yield: no.
void UseTopResFile();
