// LayoutEditor: the owner of one form's layout objects, without any
// interaction.  It holds the pages (page 0: objects on every page), the
// form-level settings that travel in the layout container, the layer table,
// the fonts used, and the structure file whose 'CCQz' resources are the
// objects' methods.  It deletes its objects.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "forms/layout/layout_objects.h"
#include "platform/tbx_types.h"

// The form-level fields of a form record that travel in 'FLAG' and 'KhPr'.
struct LayoutFormSettings {
  uint8_t formOption = 0;
  uint8_t sizeOption = 0;
  int16_t widthRule = 0, heightRule = 0;
  uint8_t widthFixed = 0, heightFixed = 0;
  int16_t minWidth = 0, minHeight = 0;
  int16_t maxWidth = 32767, maxHeight = 32767;
  uint32_t eventMask[2] = {0, 0};
  uint8_t noMirroring = 0;
  unsigned char cornerObject[32] = {0};
  int16_t inheritedTable = 0;
  unsigned char inheritedName[32] = {0};
};

struct LayoutLayer {
  uint8_t flag1 = 1, flag2 = 1;
  unsigned char name[32] = {0};
};

// The font a form uses: its number on the machine that wrote it, and its name.
struct LayoutFontEntry {
  int16_t number = 0;
  unsigned char name[32] = {0};
};

class LayoutEditor {
 public:
  // formNumber: the form's resource number; structureRef: the pseudo
  // resource file holding its methods (0 none).
  LayoutEditor(int16_t formNumber, int16_t reserved, int16_t structureRef);
  ~LayoutEditor();
  LayoutEditor(const LayoutEditor&) = delete;
  LayoutEditor& operator=(const LayoutEditor&) = delete;

  int16_t form_number() const { return formNumber_; }
  int16_t structure_ref() const { return structureRef_; }
  uint8_t current_layer() const { return currentLayer; }

  // Pages 0..N; AppendToPage takes the object (null is ignored).
  int16_t PageCount() const { return int16_t(pages_.size()) - 1; }
  void SetPageCount(int16_t n);
  LayoutObject* PageFirst(int16_t page) const;
  LayoutObject* PageLast(int16_t page) const;
  void AppendToPage(int16_t page, LayoutObject* object);
  // Deletes every object and page; one empty page 0 remains.
  void Clear();

  // True when some object other than `except` (over all pages and groups)
  // has the name.
  bool NameTaken(const unsigned char* name, const LayoutObject* except) const;
  // Replaces the name's trailing digits by the first running number that
  // makes it unique, within 31 characters.
  void MakeNameUnique(LayoutObject* object) const;
  // The fonts the objects use (font ids, no duplicates, in first-use order).
  std::vector<int16_t> CollectFonts() const;
  void CountChange() { ++changeCount; }

  LayoutFormSettings settings;
  LayoutLayer layers[10];
  uint8_t currentLayer = 0;
  int32_t changeCount = 0;
  int16_t version = 3;
  std::vector<LayoutFontEntry> fontTable;  // from 'FON#' when read
  std::vector<std::vector<unsigned char>> pageNames;
  int16_t nextVariableNumber = 1;
  // The form comes from the program's own resource file (its dialogs).
  bool ownForms = false;
  // The form's table and the number of tables, for the checks of fields and
  // subforms (0: not checked).
  int16_t formTable = 0, tableCount = 0;
  TbxHandle tableInfo;
  // The type of a field (table, field), -1 when unknown; set by an owner that
  // has the structure's tables.
  std::function<int16_t(int16_t table, int16_t field)> fieldType;
  // The name of a field (a length-prefixed string, empty when unknown).
  std::function<void(int16_t table, int16_t field, unsigned char out[256])> fieldName;

  // Reads the form's 'FOQz' from the structure file; false on failure.
  bool LoadForm();  // the table-information member (field counts), not owned

 private:
  struct Page {
    LayoutObject* first = nullptr;
    LayoutObject* last = nullptr;
  };
  int16_t formNumber_;
  int16_t structureRef_;
  std::vector<Page> pages_;
};

// Deletes a list of objects linked through next.
void DeleteLayoutList(LayoutObject* first);
