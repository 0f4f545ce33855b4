// Byte-swap templates: numbered descriptions of fixed structures, field by
// field, that turn a structure of a file of the other byte order around in
// place (file order to native order and back).
//
// Template text ("ByteSwap.txt" in the extensions folder).  One node per line;
// lines end at CR, LF, CR LF or LF CR, hold at most 255 characters, and empty
// lines are skipped.  Tokens are separated by spaces, tabs, '[' and ']'; a '['
// before a token marks it as bracketed.  Numbers are decimal.  The first token
// decides the node:
//   keyword       arguments            conversion when applied
//   Bytes         name | [count]       skip count bytes (1 with a name or none)
//   Shorts        name | [count]       reverse count 16-bit integers
//   Longs         name | [count]       reverse count 32-bit integers
//   PString                            skip 1 + the length byte
//   Skip          count                skip count bytes
//   RepeatByField field template       apply template (last value of field) times
//   RepeatCount   count template       apply template count times
//   EndTemplate                        ends the template being read
//   (no keyword)  name number          a template: its children, to EndTemplate
//   Reals         name | [count]       skip count x 10 bytes (reals are stored
//                                      big-endian in every file)
//   Choice        field                alternatives (groups) to EndChoice: the
//                                      first group whose number equals the
//                                      field's last value is applied
//   Group         number               children to EndGroup, applied in order
//   EndChoice, EndGroup                end a choice, a group
//   Align2, Align4                     advance by (offset mod 2), (offset mod 4)
// The keyword texts are items 2..18 of the program's 'STR#' 10132 (kind k is
// item k + 1; items 10 and 11, the kinds that have no line of their own, are
// empty).  Without that list the built-in texts above are used; they are also
// the texts of the compiled-in templates.
//
// Names.  A field name (of RepeatByField and Choice) is resolved, when its
// line is read, to the position of the named Bytes/Shorts/Longs/Reals line
// among the children read so far of the enclosing template, group or choice;
// when applied, the count or selector is the last value that child converted
// in this application (16-bit values unsigned, 32-bit ones signed; a negative
// count repeats nothing).  A template name is resolved to a template already
// read, searched by number.  A name that does not resolve converts nothing.
//
// Template table.  Templates are kept by number (1..32767); a later template
// with the same number replaces the earlier one.  Templates 1, 2, 4 (pseudo
// resource files), 44, 45, 48, 49 and 50 (data files) are compiled in and are
// the table's content until a file replaces them, so a missing or partial file
// never leaves those structures unconverted.  The records live in a pool
// allocator of their own until ResetSwapTemplates (or the end of the program).
//
// Limits of the reader (a text that breaks one stops the reading with
// kParamErr): a line of more than 255 characters; more than 60 children in one
// template, group or choice; nesting, counted through repetitions of earlier
// templates, deeper than 64 levels.
//
// Not thread-safe: the program runs on one thread; nothing here yields.
#pragma once

#include <cstdint>
#include <string>

// Set when an application of a template (or a conversion by type) ran past the
// end of its buffer or found the data inconsistent with their layout; cleared
// at the start of every application.  The structure check reads it after each
// resource.
extern bool SwapErrorFlag;

// The result of a template that ran past the size it was given.
constexpr int16_t kSwapOverrunErr = -193;
// The value of `native` that makes an application do nothing.
constexpr int32_t kSwapNativeOrder = -1;

// Reads "ByteSwap.txt" from the extensions folder (the folder procedure below)
// and enters its templates in the table over the compiled-in ones.  Returns 0;
// -1 when there is no extensions folder; the file layer's code when the file
// cannot be opened or read (the table then keeps what it had); -108 when
// memory runs out; kParamErr when the text breaks a limit of the reader
// (templates read before the faulty line stay).  Called once at start-up,
// before any file is opened.
int16_t LoadSwapTemplates();
// The same under the name the start-up of the maintenance operations uses.
int16_t SwapTemplate();

// Reads templates from a text in memory (the content of a template file) into
// the table, with the keywords of 'STR#' 10132 (or the built-in ones).  Results
// as LoadSwapTemplates after the file was read.
int16_t LoadSwapTemplatesFromText(const char* text, int32_t length);

// Finds the extensions folder: sets *path to its native path and returns true,
// or returns false when there is none.  The start-up installs the shell's
// special-folder lookup here; by default there is no folder.
using SwapTemplateFolderProc = bool (*)(std::string* path);
void SetSwapTemplateFolderProc(SwapTemplateFolderProc proc);

// Convert size bytes at buffer in place with template number, from file order
// to native order (FromFile) or from native order to file order (ToFile).
// native = kSwapNativeOrder (the file is in native order), template number 0,
// a number beyond the table or an empty slot: nothing changes, result 0,
// consumed 0.  Otherwise SwapErrorFlag is cleared and the template is walked
// from the buffer's start; nothing is read or written outside the size bytes.
// *consumed (consumed may be null) receives the bytes the template covered.
// Result 0; kSwapOverrunErr with SwapErrorFlag set when the template ran past
// size (the bytes inside stay converted) or needed more steps than any layout
// of that size can (a template text that multiplies empty repetitions);
// kParamErr with SwapErrorFlag set and nothing converted when size < 0: every
// application is bounded by the buffer's real size.
// The two differ only in when an integer's value is kept for counts and
// selectors: from file after reversing it, to file before, so that both
// directions read native values.
int16_t SwapTemplateFromFile(int32_t number, void* buffer, int32_t native, int32_t* consumed,
                             int32_t size);
int16_t SwapTemplateToFile(int32_t number, void* buffer, int32_t native, int32_t* consumed,
                           int32_t size);
// The names other layers call them by: the reading direction, and the two
// directions of the BLOB streams.
int16_t SwapWithTemplate(int32_t number, void* buffer, int32_t native, int32_t* consumed,
                         int32_t size);
int16_t SwapTemplateApplyToNative(int32_t number, void* buffer, int32_t native, int32_t* consumed,
                                  int32_t size);
int16_t SwapTemplateApplyToStored(int32_t number, void* buffer, int32_t native, int32_t* consumed,
                                  int32_t size);

// True when the table holds a template under number.
bool HasSwapTemplate(int32_t number);

// Empties the table, gives the records' pool back and forgets the keyword
// list and the folder procedure; the compiled-in templates come back at the
// next use.  For tests, and for a program that reloads its templates.
void ResetSwapTemplates();
