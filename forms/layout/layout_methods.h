// The methods of layout objects: 'CCQz' resources of the editor's structure
// file, numbered by the objects' method numbers.  A form written with its
// methods carries each as a 'CCQz' chunk right after its object; reading it
// back stores the method under a fresh number of the editor's structure file.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/layout/layout_io.h"

class EditableObject;
class LayoutEditor;

// Writes the object's method as a 'CCQz' chunk (nothing for method 0 or an
// editor without structure file); the resource error when it cannot be read.
int16_t WriteLayoutMethod(LayoutWriter& writer, const EditableObject& object);
// Adds the method's bytes to the editor's structure file under a fresh
// number and gives the object that number; nothing without structure file.
void StoreLayoutMethod(LayoutEditor& editor, const std::vector<uint8_t>& bytes,
                       EditableObject* object);
