// Form sources: the text form of a form's layout (doc/formats/form_source.md),
// compiled into a LayoutEditor (and from there into layout data) by
// qz_formc, and printed from one by qz_formdump.  Printing then compiling
// gives the same layout: every stored field has a property, and a property
// is printed when it differs from a new object's.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "forms/layout/layout_editor.h"

// Answers whether item `item` of string list `list` exists (the compiler's
// check of ":list,item" references); null: not checked.
using FormSourceListCheck = std::function<bool(int16_t list, int16_t item)>;

// Compiles the source text into the editor (cleared first).  False with
// "path:line: message" in *error on the first fault.
bool CompileFormSource(std::string_view text, const std::string& path,
                       const FormSourceListCheck& lists, LayoutEditor& editor, std::string* error);

// The compiled form as layout data (*out, the caller's), as a reader leaves
// it: written, read back and written again, so that what the readers put
// right (a subform's flags, for one) is already in the data and printing it
// and compiling the print gives the same bytes.  0 or the first error.
int16_t WriteCompiledForm(LayoutEditor& editor, TbxHandle* out);

// The editor's form as source text.
std::string PrintFormSource(const LayoutEditor& editor);
