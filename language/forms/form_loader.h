// Loading a form resource ('FOQz', by number) into a form record, with the
// form it inherits from.
//
// Where a form comes from: inside a dialog context (the process's current
// variables are a dialog's) the resource chain of the application, whose
// resource file the context made current; otherwise the open structure file.
// A form of the structure file has its fonts renumbered from the structure's
// 'FON#' of the same number (form_fonts.h).
//
// An inherited form is named in the form record by a table number and a form
// name (kFormInheritedTable, kFormInheritedName).  In a dialog context either
// is enough and the name is that of an application resource; otherwise both
// are needed and the name is looked up in the table's form list
// (form_list.h).  Its objects, its own inherited ones first, join the
// inheriting form's page 0 (shown on every page), marked with the table and
// form they came from.  A list of the numbers loaded so far keeps a form from
// being loaded twice, so a form that inherits from itself, directly or round
// a loop, loads once.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr TbxResType kFormResourceType = TbxFourCC("FOQz");

// The form numbers loaded for one form and the forms it inherits from.
struct LoadedFormNumbers {
  static constexpr int kCapacity = 32;
  int16_t count = 0;
  int16_t numbers[kCapacity] = {};

  bool Holds(int16_t number) const;
  // False when the list is full.
  bool Add(int16_t number);
};

// Loads form formNumber into a new form record (*form, the caller's until
// ObjectTreeDispose; null on any error, with nothing left allocated).  A
// resource in the layout format (beginning with 'FORM' in either byte order)
// goes to the forms layer's converter (form_services.h); a flat form must be
// of version 13 (flat_form_reader.h).  With mergeInherited the inherited form
// is merged, loaded (with its own inherited form) unless loaded names it
// already; loaded may be null for a list of this form alone.  A form's upper
// size limits are raised to its lower ones; then its variables are bound.
// The current drawing port is kept.  Answers 0, the resource layer's code,
// kFormResourceErr (damage, wrong version, no converter, inherited forms
// nested past LoadedFormNumbers::kCapacity) or kMemFullErr.
OSErr LoadFormRecord(int16_t formNumber, LoadedFormNumbers* loaded, bool mergeInherited,
                     TbxHandle* form);

// Merges the form that form inherits from (see above), adding its number to
// loaded.  Nothing to merge (no inherited form given, none of that name, or
// one loaded already) answers 0.  On an error form is as it was.
OSErr MergeInheritedForm(TbxHandle form, LoadedFormNumbers* loaded);
