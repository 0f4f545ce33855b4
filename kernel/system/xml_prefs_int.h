// Helpers shared by the sources of the XML preferences (kernel/system only).
#pragma once

#include <string>

#include <xercesc/util/XercesDefs.hpp>

#include "kernel/values/vstring.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
class DOMNode;
XERCES_CPP_NAMESPACE_END

namespace xmlprefs {

// A zero-terminated text of the library's UTF-16 code units.
using XmlString = std::basic_string<XMLCh>;

// The text of a string of any encoding as the library's units.
XmlString ToXml(const VString& text);
// Replaces the text of *out by the library's zero-terminated text (null:
// empty), converted to out's encoding.
void FromXml(const XMLCh* text, VString* out);
// A UTF-16 text of zero-terminated ANSI bytes (null: empty).
void AnsiToText(const char* ansi, VString* out);
// Appends the decimal text of value.
void AppendDecimal(int64_t value, VString* out);

// Whether element's name equals name (VString::CompareText, exact): the
// qualified name when name holds ':' or the element has no local name, else
// the local name.
bool NameMatches(const xercesc::DOMElement* element, const VString& name);
// The first child element of parent named name, or null.
xercesc::DOMElement* FirstChildNamed(const xercesc::DOMElement* parent, const VString& name);

// Makes a text node of text the first child of element: it replaces the
// current first child (released), or is appended to an empty element.
void SetFirstChildText(xercesc::DOMElement* element, const VString& text);

// Removes the text nodes of only XML white space (space, tab, CR, LF) that
// have an element, comment or processing-instruction sibling, in the whole
// subtree of node.
void DropIndentation(xercesc::DOMNode* node);

// Whether elements nest deeper than limit levels below node (the root element
// of a document is level 1).
bool NestedDeeperThan(const xercesc::DOMNode* node, int32_t limit);

// Runs f, answering false when the library throws anything.
template <class F>
bool Guarded(F&& f) {
  try {
    return f();
  } catch (...) {
    return false;
  }
}

}  // namespace xmlprefs
