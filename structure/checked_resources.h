// The machinery every operation of a structure check shares: the list of the
// checked resources (with a mark once something references one), the one
// way the checks load what they examine, the writing of resources into the
// new structure file of a repair, the default replacements, and the three
// operations on the file as a whole (the map check, the copy of every other
// resource and the copy of the companion resource file).
//
// Nothing here writes the open structure: what the checks read is copied out
// of the handles the structure's map holds, and a repair adds its resources
// to the new file, which is written by one update at the end of the run.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "structure/check_context.h"

// The bytes of a resource and how its map entry marks it.
struct LoadedResource {
  std::vector<uint8_t> data;
  bool hidden = false;
  bool secondKey = false;
  std::string name;  // the resource's own name in the map
};

// Fills the list from the structure's map: every resource of a type of the
// global type list.  Status -108 when the map cannot be listed.
void BuildCheckedResourceList(StructureCheckContext& c);
// The entry, or the context's empty entry.
CheckedResource& FindCheckedResource(TbxResType type, int16_t id, StructureCheckContext& c);
void SetCheckedResourceName(TbxResType type, int16_t id, const std::string& name,
                            StructureCheckContext& c);
// Stores a name as the list does: at most 63 characters, those below 32 "?".
std::string CheckedResourceName(const std::string& name);

// Loads (type, id) from the structure file alone for a check, marking it
// referenced and naming it; a resource the map does not list is appended
// (message 20) and not loaded, a missing one gets message 19.  True with
// *out filled when it was loaded and no status is set.
bool NoteResourceReference(TbxResType type, int16_t id, const std::string& name,
                           StructureCheckContext& c, LoadedResource* out);
// True when (type, id) is in the structure's map (hidden entries included).
bool StructureHasResource(StructureCheckContext& c, TbxResType type, int16_t id);
// Loads (type, id) from the structure file alone; false when missing.
bool LoadStructureResource(StructureCheckContext& c, TbxResType type, int16_t id,
                           LoadedResource* out);

// Adds data as (type, id) to the new structure file (with its map marks and
// name; without data the structure's own resource is copied).  On failure
// message 37 (36 when the resource cannot be read; neither for 'PAQz') and
// the status is the code.  Nothing outside a repair.
void WriteRepairedResource(const LoadedResource* data, TbxResType type, int16_t id,
                           StructureCheckContext& c);
void WriteRepairedBytes(const std::vector<uint8_t>& bytes, TbxResType type, int16_t id,
                        StructureCheckContext& c);

// The default replacements of a repair (made once per run).
void CreateReplacementResources(StructureCheckContext& c);
void DisposeReplacementResources(StructureCheckContext& c);

// Operations 0, 10 and 11.
void CheckResourceMap(StructureCheckContext& c);
void CopyOtherResources(StructureCheckContext& c);
void CopyCompanionResources(StructureCheckContext& c);

// The entries of the list nothing referenced, of one type.
std::vector<CheckedResource*> UnreferencedResources(StructureCheckContext& c, TbxResType type);
// How many of the types nothing referenced (each logged with message 22 in
// verbose mode), and the line of 'STR#' 8022 item that gives the count
// (written when it is not 0 or verbose is set).
int16_t CountUnreferenced(StructureCheckContext& c, std::initializer_list<TbxResType> types);
void LogUnreferencedCount(StructureCheckContext& c, int16_t item, int16_t n);

// A copy of a handle's bytes (empty for none).
std::vector<uint8_t> HandleBytes(TbxHandle h);

// 16-bit values of a resource copy in native order; 0 outside the bytes.
int16_t Get16(const std::vector<uint8_t>& b, size_t at);
void Put16(std::vector<uint8_t>& b, size_t at, int16_t v);
std::string PStringAt(const std::vector<uint8_t>& b, size_t at, size_t slot);
