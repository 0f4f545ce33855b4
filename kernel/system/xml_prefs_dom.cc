// Texts and tree helpers shared by the XML preferences.
#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLString.hpp>

#include <string>
#include <vector>

#include "kernel/system/xml_prefs_int.h"

using xercesc::DOMElement;
using xercesc::DOMNode;

namespace xmlprefs {

XmlString ToXml(const VString& text) {
  const int32_t length = text.GetLength();
  if (length <= 0) return XmlString();
  // A byte string never gives more UTF-16 units than it has bytes.
  std::vector<UniChar> units(static_cast<size_t>(length));
  const int32_t written = text.ToUniBuffer(units.data(), length);
  XmlString out;
  out.reserve(size_t(written));
  for (int32_t i = 0; i < written; ++i) out.push_back(XMLCh(units[size_t(i)]));
  return out;
}

void FromXml(const XMLCh* text, VString* out) {
  const XMLSize_t length = text ? xercesc::XMLString::stringLen(text) : 0;
  // Longer texts than a string can hold are cut to what it takes.
  const size_t count = length > 0x7FFFFFFF ? 0x7FFFFFFF : size_t(length);
  std::vector<UniChar> units(count + 1);
  for (size_t i = 0; i < count; ++i) units[i] = UniChar(text[i]);
  out->FromUniBlock(units.data(), 0, int32_t(count));
}

void AnsiToText(const char* ansi, VString* out) {
  out->Clear();
  if (ansi) out->FromCString(ansi, kEncodingAnsi);
}

void AppendDecimal(int64_t value, VString* out) {
  out->AppendCString(std::to_string(value).c_str(), kEncodingAnsi);
}

bool NameMatches(const DOMElement* element, const VString& name) {
  const XMLCh* local = element->getLocalName();
  const bool qualified = name.FindUniChar(':', 1, false) != 0 || !local;
  VText elementName;
  FromXml(qualified ? element->getTagName() : local, &elementName);
  return VString::CompareText(elementName, name, true) == 0;
}

DOMElement* FirstChildNamed(const DOMElement* parent, const VString& name) {
  for (DOMNode* child = parent->getFirstChild(); child; child = child->getNextSibling()) {
    if (child->getNodeType() != DOMNode::ELEMENT_NODE) continue;
    auto* element = static_cast<DOMElement*>(child);
    if (NameMatches(element, name)) return element;
  }
  return nullptr;
}

void SetFirstChildText(DOMElement* element, const VString& text) {
  const XmlString units = ToXml(text);
  DOMNode* node = element->getOwnerDocument()->createTextNode(units.c_str());
  if (DOMNode* first = element->getFirstChild()) {
    element->replaceChild(node, first)->release();
  } else {
    element->appendChild(node);
  }
}

namespace {

bool IsXmlSpace(XMLCh c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

bool IsWhiteText(const DOMNode* node) {
  if (node->getNodeType() != DOMNode::TEXT_NODE) return false;
  for (const XMLCh* p = node->getNodeValue(); p && *p; ++p) {
    if (!IsXmlSpace(*p)) return false;
  }
  return true;
}

bool IsMarkup(const DOMNode* node) {
  const auto type = node->getNodeType();
  return type == DOMNode::ELEMENT_NODE || type == DOMNode::COMMENT_NODE ||
         type == DOMNode::PROCESSING_INSTRUCTION_NODE;
}

// Drops the white text children of node when it has a markup child.
void DropWhiteChildren(DOMNode* node) {
  bool markup = false;
  for (DOMNode* child = node->getFirstChild(); child && !markup; child = child->getNextSibling()) {
    markup = IsMarkup(child);
  }
  if (!markup) return;
  DOMNode* child = node->getFirstChild();
  while (child) {
    DOMNode* next = child->getNextSibling();
    if (IsWhiteText(child)) node->removeChild(child)->release();
    child = next;
  }
}

}  // namespace

void DropIndentation(DOMNode* root) {
  // In document order without recursion: outside documents may nest deeply.
  DOMNode* node = root;
  for (;;) {
    DropWhiteChildren(node);
    if (DOMNode* first = node->getFirstChild()) {
      node = first;
      continue;
    }
    while (node != root && !node->getNextSibling()) node = node->getParentNode();
    if (node == root) return;
    node = node->getNextSibling();
  }
}

bool NestedDeeperThan(const DOMNode* root, int32_t limit) {
  int32_t depth = 0;
  const DOMNode* node = root;
  for (;;) {
    if (const DOMNode* first = node->getFirstChild()) {
      node = first;
      if (++depth > limit) return true;
      continue;
    }
    while (node != root && !node->getNextSibling()) {
      node = node->getParentNode();
      --depth;
    }
    if (node == root) return false;
    node = node->getNextSibling();
  }
}

}  // namespace xmlprefs
