#include "chart/module/entry/ct_globals.h"

CtGlobals* gCtGlobals = nullptr;
