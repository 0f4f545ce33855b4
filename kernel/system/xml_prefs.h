// XML preferences: small trees of settings kept as XML documents.
//
// A VXmlPrefs holds one document of the XML library (Xerces-C).  It parses the
// document from a memory buffer, reads and writes element texts addressed by
// node paths, creates missing elements on writes, maps objects with numbered
// fields (VXmlComplexNode) to groups of child elements, and serialises the
// document back into a handle.  The XML syntax is the library's; the layer
// adds only the node paths and the element layout below.
//
// Node paths.  Segments separated by '/': a leading '/' is optional, a
// trailing one adds nothing, two in a row count as one, and three in a row (or
// two at the start) give an empty segment, which matches no element.  A segment
// is an element name with an optional 1-based index, name[n]: the n-th child
// element of that name (the first without an index).  The first segment names
// the root element and takes no index.  A segment without ':' is compared with
// the elements' local names, one with ':' with their qualified names (an
// element without a local name always by its qualified name), through
// VString::CompareText in exact mode.  Paths given as zero-terminated bytes are
// ANSI text.
//
// Creation.  A write creates what is missing: the document itself (the first
// segment becoming its root element, in the namespace given at construction),
// and, under an existing parent, new elements appended after its children
// (name[n] appends as many as are needed for an n-th).  An existing root is
// never renamed: a path whose first segment is not the root's name fails, for
// writes too, and changes nothing.
//
// Safety.  Documents come from files and data files of outside origin: the
// parser never loads an external DTD, resolves no external entity (a document
// that references one fails to parse, and nothing is read from disk or the
// network), and caps the expansion of internal entities.  A document whose
// elements nest deeper than 1000 levels is refused (the library writes
// documents recursively).
//
// Whitespace.  Parsing drops text nodes of only white space that stand beside
// elements or comments (the indentation of a pretty-printed document), so that
// a document loaded from what was saved is the tree that was saved and a
// load-change-save cycle does not grow the text.  A text that is an element's
// only content is kept as it is.
//
// The library must run (kernel/system/xml_prefs_library.h); Parse and the
// first write start it when needed.  No library exception leaves this layer:
// an operation that meets one answers false (Serialize: leaves no output).
// Not thread-safe.
//
// Sources: xml_prefs.cc (the object, release and attachment),
// xml_prefs_parse.cc (parser and error handler), xml_prefs_path.cc (node paths
// and the walk), xml_prefs_text.cc (texts, numbers, comments),
// xml_prefs_complex.cc (complex nodes and lists), xml_prefs_serialize.cc, and
// the shared helpers of xml_prefs_int.h in xml_prefs_dom.cc.
#pragma once

#include <cstdint>

#include <xercesc/util/XercesDefs.hpp>

#include "kernel/containers/list_templates.h"
#include "kernel/values/object.h"
#include "kernel/values/vstring.h"
#include "platform/tbx_types.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
class DOMLSParser;
class DOMNode;
XERCES_CPP_NAMESPACE_END

// One walk along a node path: hands out the segments in order.  Made for one
// walk and deleted after it.
class VXmlNodePath : public VObject {
 public:
  // Keeps a UTF-16 copy of the path.
  explicit VXmlNodePath(const VString& path);
  ~VXmlNodePath() override;

  // Puts the next segment into *segment and answers true; false (segment
  // unchanged) when no segment is left.  Every call counts, the one that finds
  // nothing too.
  bool NextSegment(VString* segment);
  // The number of NextSegment calls so far.
  int32_t GetSegmentCount() const { return segmentCount_; }

 private:
  VText remaining_;        // the path not yet handed out
  uint8_t absolute_;       // the path began with '/'
  uint8_t singleSegment_;  // the path held no '/'
  int32_t segmentCount_ = 0;
};

// An object with numbered fields mapped to a group of child elements: the
// element of the object is named GetNodeName(), one child element per field,
// holding the field's value as its text.  Mapped classes implement the four
// field operations (the keyboard mapping's records, for one).
class VXmlComplexNode : public VObject {
 public:
  // name: the element name as zero-terminated ANSI text (null: empty);
  // fieldCount: fields numbered 1..fieldCount.
  VXmlComplexNode(const char* name, int32_t fieldCount);
  ~VXmlComplexNode() override;

  // A new, empty object of the same class (the caller owns it), or null when
  // none can be made.
  virtual VXmlComplexNode* NewNode() const = 0;
  // Puts the element name of field index (1-based) into *name; false for an
  // unknown index.
  virtual bool GetFieldName(int32_t index, VString* name) const = 0;
  // Puts the field's value as text into *value; false for an unknown index.
  virtual bool GetFieldValue(int32_t index, VString* value) const = 0;
  // Sets the field from text; false for an unknown index.
  virtual bool SetFieldValue(int32_t index, const VString& value) = 0;

  const VText& GetNodeName() const { return name_; }
  int32_t GetFieldCount() const { return fieldCount_; }

 private:
  VText name_;
  int32_t fieldCount_;
};

// The list type of the complex-node list operations.  The list operations
// never delete items they did not make.
using VXmlComplexNodeList = VListOf<VXmlComplexNode*>;

class VXmlPrefs : public VObject {
 public:
  // An object without a document.  namespaceUri (zero-terminated ANSI, copied;
  // null or empty: none) is given to the root element when a write creates the
  // document.
  explicit VXmlPrefs(const char* namespaceUri = nullptr);
  // Releases the document and the parser, disposes the output handle.
  ~VXmlPrefs() override;
  VXmlPrefs(const VXmlPrefs&) = delete;
  VXmlPrefs& operator=(const VXmlPrefs&) = delete;

  // --- Documents (virtual, in slot order) -----------------------------------

  // Parses length bytes at bytes (the caller's; not kept) into a new document,
  // after releasing the current one.  Null bytes or a length of 0 or less:
  // releases the current document and answers true (an empty preference set).
  // True when a document with a root element was produced.  On a parse error
  // the message, followed by " [line: n, column: m]", is kept as the last
  // error and the result is false; the document may then be absent or
  // partial.  A document nested deeper than 1000 elements is released and
  // refused with a last error of its own.  The bytes may be in any encoding the library detects
  // (UTF-8, UTF-16 with its byte-order mark, a declared one).
  virtual bool Parse(const void* bytes, int32_t length);
  // Parse of the bytes up to the first zero byte (null: length 0).
  virtual bool ParseCString(const char* bytes);
  // Takes document (ownership passes to this object in every case; it must
  // belong to no parser and no other object) in place of the current one, which
  // is released first.  The parser becomes null.  True for null; otherwise
  // true only when the document has a root element.
  virtual bool AttachDocument(xercesc::DOMDocument* document);

  // Releases the current tree: the parser with its error handler, which frees
  // its document, or else the document itself.  Document and parser become
  // null.  Nodes of the former tree must no longer be used.
  void Release();

  // --- Texts -----------------------------------------------------------------

  // Empties *text, finds the element of path without creating anything; true
  // when found, *text then holding the value of its first child when that
  // child is a text node (else empty).
  bool GetText(const VString& path, VString* text);
  bool GetTextAtCPath(const char* path, VString* text);
  // *value = 0; GetText; when true, *value = the text's long-integer reading
  // (VString::GetLong).
  bool GetLong(const VString& path, int32_t* value);
  bool GetLong(const char* path, int32_t* value);
  // Finds or creates the element of path and makes a text node of text (an
  // empty one for an empty text) its first child: it replaces the current
  // first child, whatever that is, or is appended to an empty element.  True
  // when the element was reached.
  bool SetText(const VString& path, const VString& text);
  bool SetTextAtCPath(const char* path, const VString& text);
  // SetText with the value's decimal text.
  bool SetLong(const VString& path, int32_t value);
  bool SetLong(const char* path, int32_t value);
  // Finds or creates the element of path, removes its comment children and
  // puts a comment of text before its first remaining child (appended when
  // none).  True when the element was reached.
  bool SetComment(const VString& path, const VString& text);

  // --- Complex nodes ---------------------------------------------------------

  // Finds the element of path (no creation) and, for each field 1..count,
  // finds its first child element named GetFieldName and, when that child has
  // a first child of any kind, passes that child's value to SetFieldValue.
  // True when at least one SetFieldValue answered true.
  bool ReadComplexNode(const VString& path, VXmlComplexNode* node);
  // Reads items basePath/itemName[1], [2], ... into new objects of the
  // prototype's class (NewNode), appended to list (owned by the list's owner
  // afterwards), until an item cannot be read (missing, or no field set: its
  // object is deleted) or NewNode gives none.  True when at least one item was
  // read; otherwise the list is emptied with RemoveAll(keep): what it held
  // before is forgotten, not deleted.
  bool ReadComplexNodeList(const VString& basePath, const VString& itemName,
                           const VXmlComplexNode& prototype, VXmlComplexNodeList* list);
  bool ReadComplexNodeList(const char* basePath, const char* itemName,
                           const VXmlComplexNode& prototype, VXmlComplexNodeList* list);
  // Finds or creates the element of path and, for each field that has a name,
  // finds or creates its first child element of that name and makes a text
  // node of GetFieldValue (empty when the value is empty or unknown) the
  // child's first child.  True when the element was reached.
  bool WriteComplexNode(const VString& path, const VXmlComplexNode& node);
  // Writes item i (1-based, null items skipped) of list at
  // basePath/name[i], where name is the first item's element name: all items
  // go under that name.  Nothing when the first item is null.  Always true.
  bool WriteComplexNodeList(const VString& basePath, const VXmlComplexNodeList& list);
  bool WriteComplexNodeList(const char* basePath, const VXmlComplexNodeList& list);

  // --- Output ----------------------------------------------------------------

  // Writes the whole document (node null or the root element) or node alone
  // (a node of this document) into a new output handle: pretty-printed when
  // prettyPrint is set, with a byte-order mark, "\r\n" line ends, in the
  // document's declared encoding, else UTF-8.  The previous output is disposed
  // first.  Without a document nothing happens and the previous output stays;
  // when the library fails to write, the output is null afterwards.
  void Serialize(bool prettyPrint, xercesc::DOMNode* node = nullptr);
  // The bytes of the last serialisation, exactly as many as were written, no
  // terminator; null before the first one.  Owned by this object: valid until
  // the next Serialize or the destructor.
  TbxHandle GetOutput() const { return output_; }

  // --- State -----------------------------------------------------------------

  // The current document (owned by this object or its parser), or null.
  xercesc::DOMDocument* GetDocument() const { return document_; }
  // The text of the last parse error, or null when none was met yet.
  const VString* GetLastError() const { return lastError_; }

  // Finds the element of one segment under parent (null: the root), creating
  // it with create set (see Creation above).  True with *out set when found or
  // made; false with *out null otherwise.
  bool FindChild(xercesc::DOMElement* parent, const VString& segment, bool create,
                 xercesc::DOMElement** out);
  // Walks every segment of path from the root with FindChild; true with
  // *target the element reached after the last one.  An empty path reaches
  // nothing.
  bool FindPath(const VString& path, bool create, xercesc::DOMElement** target);

 private:
  // A new document whose root element is named by segment (FindChild's
  // first step).
  bool CreateDocument(const VString& segment, xercesc::DOMElement** root);
  // Deletes the parser and its error handler (with the document it owns).
  void DeleteParser();

  xercesc::DOMDocument* document_ = nullptr;
  xercesc::DOMLSParser* parser_ = nullptr;  // owns document_ while it exists
  TbxHandle output_;
  VString* namespaceUri_ = nullptr;  // owned
  VString* lastError_ = nullptr;     // owned
};
