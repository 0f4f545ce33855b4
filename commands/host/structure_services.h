// The structure services of the host entry: the tables and fields of the
// open structure, their alternate titles, and the pop-up menus a user picks
// a table or a field from.
//
// The selector in paramD: 911 asks for the alternate titles and their order
// when titles exist (table and field numbers given and answered are then
// positions in the title list); 912 the same, and without titles the tables
// shown to users (numbers are then positions among them); any other value
// the structure in its own order and names.  A table is shown to users when
// the first flag byte of its entry in the table directory ('PRQz' 0, byte
// 12) is clear and it is not made of subtable fields only.
//
//   9   paramA = the number of tables (titles, shown tables, or all)
//   10  paramA = the number of fields of table number (0: the field
//       descriptors whose handle is in pointer)
//   11  text = the table's name (title with 911), paramA = its first flag
//       byte set, paramB = its second flag byte (13) clear, paramC = shown
//   12  field subNumber: text = name (title with 911), paramA = type,
//       pointer = the subtable's descriptors (type 7) else 0, paramB =
//       alpha length, paramC = indexed, paramD = flag word
//   131 paramA, paramB = related table and field, paramD = flag word, text =
//       the field's choice list (the structure keeps none: empty); 0, 0, 0
//       for a subtable field
//   353 paramA, paramB = related table and field, paramC = 0
//   301 paramA = titles exist       302 number: title position -> table
//   303 number, subNumber: title positions -> table and field
//   382 number: table -> title position   383 number, subNumber likewise
//   164 paramA = -1 (the structure's format is the current one)
//   48  a pop-up of the fields of table number at (paramA top, paramB
//       left): subNumber = the chosen field, name = its name; 0 and empty
//       when none was chosen.  Subtable and BLOB fields are disabled,
//       pictures too when subNumber is 17272 on entry.
//   49  a pop-up of the tables, each with its fields as a submenu: number,
//       subNumber, name = the chosen table, field and field name.
//   50  text "[table]field": number, subNumber = the table and field it
//       names (0 when not found; 0, 0 without a closing bracket); with 911
//       and titles text keeps the table and name the field, both titles.
//
// A table outside the structure (or the title list) answers 4001, a field
// outside its table 4003.  48 and 49 are the entry's guarded services.
// May yield: 48 and 49 (their menus track the mouse).
#pragma once
