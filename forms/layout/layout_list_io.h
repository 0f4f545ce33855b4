// Reading and writing lists of layout objects: a page's objects or a
// group's members, each object with its property chunks, its themes and,
// when asked, its method.
#pragma once

#include <string>
#include <vector>

#include "forms/layout/layout_io.h"
#include "forms/layout/layout_objects.h"

// Writes every object of the list (first, then next): its chunks, its
// 'Thm#' and, when the writer includes methods, its 'CCQz'.  members: the
// list is a group's (its objects are written through WriteChunk).
int16_t WriteLayoutList(LayoutWriter& writer, LayoutObject* first, bool members);

// A new layout object for an object chunk id (null for an id that is no
// object chunk).
LayoutObject* NewLayoutObjectForChunk(uint32_t id, LayoutEditor* owner);

// Reads the chunks of one level (a page's 'OBJS' group or a group's 'OBJG')
// and appends the objects read through append(list owner, object).  depth
// counts the groups entered; a group deeper than kLayoutMaxDepth is damage.
// Answers 0 or the first error; objects read before it stay appended.
using LayoutAppend = void (*)(void* owner, LayoutObject* object);
int16_t ReadLayoutLevel(LayoutReadState& state, IFFContext* level, int depth, LayoutAppend append,
                        void* owner);

// Reads the payload of the context's current chunk (an object chunk) into
// object; then its after-read operation.
int16_t ReadObjectChunk(LayoutReadState& state, IFFContext* context, LayoutObject* object);

// A list box column as a form source gives it.
struct LayoutGridColumnSource {
  std::string name, array, title, headerVariable;
  int16_t width = 80;
  uint8_t enterable = 1;
};

// The list box's layout object lives with the grid, above the forms: the
// grid installs how a 'GDTL' chunk makes one, which sub-object a 'GCOL' or
// 'GHDR' chunk names (the method that follows goes to it), how the methods
// of its columns are written, and its columns as a form source reads and
// prints them.  Without them 'GDTL' is skipped.
struct LayoutGridHooks {
  LayoutObject* (*make)(LayoutEditor* owner) = nullptr;
  LayoutObject* (*find_sub_object)(LayoutObject* grid, ChunkIn& in, uint32_t id) = nullptr;
  int16_t (*write_column_methods)(LayoutObject* grid, LayoutWriter& writer) = nullptr;
  void (*get_columns)(const LayoutObject& grid, std::vector<LayoutGridColumnSource>* out) = nullptr;
  void (*add_column)(LayoutObject& grid, const LayoutGridColumnSource& column) = nullptr;
};
void SetLayoutGridHooks(const LayoutGridHooks& hooks);
const LayoutGridHooks& GetLayoutGridHooks();
