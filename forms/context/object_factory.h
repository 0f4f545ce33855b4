// The object factory's classes: each later part of the forms registers the
// constructor of its live class for its FormObjectClass at start-up
// (InstallFormObjectClasses, forms/start).  A class not registered yet gets
// a plain control for the active kinds, a plain object for the others.
#pragma once

#include <cstdint>

#include "forms/records/object_classes.h"
#include "platform/tbx_types.h"

class VFormContext;
class VFormObject;

// Makes the live object (new (std::nothrow)); null when memory is short.
using FormObjectConstructor = VFormObject* (*)(VFormContext* context, TbxHandle record,
                                               int16_t page);
// Registers (or with null takes out) the constructor of a class.
void RegisterFormObjectClass(FormObjectClass kind, FormObjectConstructor make);
// The live object for a record by its class; null when refused for memory.
VFormObject* MakeFormObject(VFormContext* context, TbxHandle record, int16_t page);
