// The tokenizer: one line of method source text (Mac Roman) into a CodeLine.
//
// Names are resolved while tokenizing: against the structure's tables and
// fields (the engine's loaded descriptors: a table's tree is its 'FIQz'
// descriptor, a subtable's the descriptor of the 'FIQz' id its field holds at
// byte 48), the command-name list, the procedure table, the plug-in commands,
// the keywords and the named constants; what cannot be resolved becomes an
// unresolved-name token (code 27) that keeps its text.  Strings, comments,
// unresolved names and names after "$" or the lozenge keep at most 80
// characters; variable, method and plug-in names at most 31.
//
// Encoded references: a 5-character name whose first character is 2, then two
// 16-bit numbers (native order): a plug-in command (plug-in id, index) or a
// named constant (its 'QzK#' list, the item in it).
//
// Not thread-safe; nothing here yields.
#pragma once

#include <cstdint>

#include "language/tokens/token_format.h"
#include "platform/tbx_types.h"

// Tokenizes length bytes of text into line (its tokens replaced) and returns
// the line.  tree is the default table's descriptor (may be null).  With
// keepTable0 clear a field of the default table gets the running context's
// default table number.  A line that cannot grow keeps the tokens appended so
// far.  Under a double-byte script (or with the test switch) the double-byte
// tokenizer does the work.
TbxHandle TokenizeLine(TbxHandle tree, TbxHandle line, TbxHandle text, int16_t length,
                       bool keepTable0);
// The same over bytes in memory.
TbxHandle TokenizeBytes(TbxHandle tree, TbxHandle line, const unsigned char* text, int32_t length,
                        bool keepTable0);
// The double-byte tokenizer: characters of one or two bytes, special
// characters looked up in the punctuation list; the same tokens.
TbxHandle TokenizeLineDoubleByte(TbxHandle tree, TbxHandle line, const unsigned char* text,
                                 int32_t length, bool keepTable0);
// Routes TokenizeLine to the double-byte tokenizer whatever the script.
void SetDoubleByteTokenizerForTests(bool on);

// The first token of name alone (keeping table 0): a field reference with
// its payload, any other token its code alone.
void TokenizeName(TbxConstPString name, TokenRecord* out);

// The default table number of the running context (0 when none); the table
// fields of the default table get it.
void SetRunningDefaultTable(int16_t table);
int16_t RunningDefaultTable();

// Name lookups, each comparing names byte for byte and answering the last
// match (but FindCommandByName: the first), 0 when none.
int16_t FindTableByName(TbxConstPString name);
int16_t FindFieldByName(TbxHandle defaultTree, int16_t table, TbxConstPString name);
int16_t FindSubfieldByName(TbxConstPString name, TbxHandle subtableTree);
int16_t FindCommandByName(TbxConstPString name);
int16_t FindKeywordByName(TbxConstPString name);
// A table's tree (its engine descriptor), the subtable tree of a subtable
// field; null when none.
TbxHandle TableTreeOf(int16_t table);
TbxHandle SubtableTreeOf(TbxHandle tree, int16_t field);

// The text between two reference delimiters as an encoded name (5, 2, first,
// second): "k7;3" a constant (7, 3), "12;5" a plug-in command (12, 5).  True
// when it names a constant ("k" in the text).
bool ParseEncodedReference(TbxConstPString text, unsigned char out[32]);
// A named constant's name: encoded (5, 2, list, item) when its list is below
// 15000, kept otherwise.  False when no constant has that name.
bool EncodeConstantName(unsigned char name[32]);
// The name of plug-in command number (1-based) cut to 31 characters; empty
// without plug-ins.
void PluginCommandReferenceName(unsigned char out[32], int16_t number);

// The tree and field a field token finally designates through its path (for
// a table number 1..count); null and the token's field otherwise.
TbxHandle GetFieldPointerTarget(const TokenRecord& token, int16_t* field);
// A field token for field of tree: a table's own tree names the table; a
// subtable's names the top table, its first subtable field and the path.
// False when the tree belongs to no table.
bool MakeTableReference(TbxHandle tree, int16_t field, TokenRecord* out);

// A method text into lines: split at CR (under a double-byte script not at a
// CR that is a character's second byte), each line a fresh line record with
// its box cleared, tokenized from a copy of its characters.  The lines array
// is the caller's (DisposeCodeLines); an empty text gives one empty line; a
// line whose record cannot be stored is skipped.  Null when the array cannot
// be made.
TbxHandle TokenizeTextLines(TbxHandle tree, const unsigned char* text, int32_t length);
