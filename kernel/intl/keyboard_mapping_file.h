// The keyboard-mapping file "KeyboardMapping.xml" in the extensions folder
// beside the program ("Qz Extensions", found without regard to case).
//
// Layout (XML preferences):
//   <KeyboardMapping>
//     <!-- the dialect table: one line "NAME = id\r\n" per dialect -->
//     <Version>2</Version>
//     <Enable_Keyboard_Switching>1</Enable_Keyboard_Switching>
//     <KeyBoardSync>-1</KeyBoardSync>
//     <Mapping>
//       <Keyboard> DialectCode DialectName MappingMode KeyboardID KeyboardName </Keyboard>
//       ...
//     </Mapping>
//     <ForceDialect>id</ForceDialect>   (optional, read once at start)
//   </KeyboardMapping>
// MappingMode is written "None", "By Name" or "By ID"; numbers are decimal.
#pragma once

#include <cstdint>
#include <string>

#include "kernel/intl/keyboard_settings.h"
#include "kernel/system/xml_prefs.h"

// One row of the dialect table: a dialect name and its Windows language id.
struct KeyboardDialect {
  const char* name;
  int32_t language;
};

// Sets *table to the dialect table (static) and answers its size (105).
int32_t GetDialectTable(const KeyboardDialect** table);

// A keyboard entry as the element "Keyboard" with five fields (see the layout).
class VXmlKeyboardMapping : public VXmlComplexNode {
 public:
  VXmlKeyboardMapping();
  VXmlKeyboardMapping(const VString& keyboardName, int32_t keyboardId, int32_t dialectCode,
                      const VString& dialectName, int16_t mappingMode);

  VXmlComplexNode* NewNode() const override;
  bool GetFieldName(int32_t index, VString* name) const override;
  bool GetFieldValue(int32_t index, VString* value) const override;
  bool SetFieldValue(int32_t index, const VString& value) override;

  VText keyboardName;
  VText dialectName;
  int32_t keyboardId = 0;
  int32_t dialectCode = 0;
  int16_t mappingMode = kKeyboardMappingNone;
};

// The leading decimal number of the first 14 characters of text (blanks
// before it and a sign allowed; 0 when there is none), clamped to 32 bits.
int32_t KeyboardLeadingNumber(const VString& text);

// The folder the file is looked for in: the override when one is set, else
// "Qz Extensions" beside the running program ("" when there is none).
std::string KeyboardMappingFolder();
// Makes the file routines use folder (tests); "" restores the default.
void SetKeyboardMappingFolderOverride(const std::string& folder);
// The file's full path ("" when there is no folder).
std::string KeyboardMappingFilePath();

// The ForceDialect value of the file: the first child element of the root
// named ForceDialect (case ignored) whose first child is a text, read as a
// decimal number.  -2 on any failure (no file, unreadable, not parsed, no such
// element, not a number).
int32_t ReadKeyboardMappingXml();

// A new keyboard-mapping record (the caller owns it; free it with
// DisposeKeyboardMappingRecord) filled from the file: version -1, switching 1,
// sync -1 and no items when the file is missing or does not parse.  Null only
// when memory fails.
TbxHandle LoadKeyboardMappingFile();

// Writes settings into the file, keeping what else it holds (ForceDialect
// among it): the dialect comment as the root's first child, Version,
// Enable_Keyboard_Switching, KeyBoardSync and one Keyboard per entry (in place
// of the Keyboard elements the file held), saved
// pretty-printed beside the file and renamed into place.  A file that exists
// but does not parse is left untouched.  True when the file was written.
bool SaveKeyboardMappingFile(const VKeyboardSettingsV2& settings);
