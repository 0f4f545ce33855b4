// Element texts, numbers and comments at node paths.
#include <xercesc/dom/DOM.hpp>

#include "kernel/system/xml_prefs.h"
#include "kernel/system/xml_prefs_int.h"

using xercesc::DOMElement;
using xercesc::DOMNode;

bool VXmlPrefs::GetText(const VString& path, VString* text) {
  text->Clear();
  return xmlprefs::Guarded([&] {
    DOMElement* element;
    if (!FindPath(path, false, &element)) return false;
    DOMNode* first = element->getFirstChild();
    if (first && first->getNodeType() == DOMNode::TEXT_NODE) {
      xmlprefs::FromXml(first->getNodeValue(), text);
    }
    return true;
  });
}

bool VXmlPrefs::GetTextAtCPath(const char* path, VString* text) {
  VText p;
  xmlprefs::AnsiToText(path, &p);
  return GetText(p, text);
}

bool VXmlPrefs::GetLong(const VString& path, int32_t* value) {
  *value = 0;
  VText text;
  if (!GetText(path, &text)) return false;
  *value = text.GetLong();
  return true;
}

bool VXmlPrefs::GetLong(const char* path, int32_t* value) {
  VText p;
  xmlprefs::AnsiToText(path, &p);
  return GetLong(p, value);
}

bool VXmlPrefs::SetText(const VString& path, const VString& text) {
  return xmlprefs::Guarded([&] {
    DOMElement* element;
    if (!FindPath(path, true, &element)) return false;
    xmlprefs::SetFirstChildText(element, text);
    return true;
  });
}

bool VXmlPrefs::SetTextAtCPath(const char* path, const VString& text) {
  VText p;
  xmlprefs::AnsiToText(path, &p);
  return SetText(p, text);
}

bool VXmlPrefs::SetLong(const VString& path, int32_t value) {
  VText text;
  xmlprefs::AppendDecimal(value, &text);
  return SetText(path, text);
}

bool VXmlPrefs::SetLong(const char* path, int32_t value) {
  VText p;
  xmlprefs::AnsiToText(path, &p);
  return SetLong(p, value);
}

bool VXmlPrefs::SetComment(const VString& path, const VString& text) {
  return xmlprefs::Guarded([&] {
    DOMElement* element;
    if (!FindPath(path, true, &element)) return false;
    const xmlprefs::XmlString units = xmlprefs::ToXml(text);
    DOMNode* comment = document_->createComment(units.c_str());
    DOMNode* child = element->getFirstChild();
    while (child) {
      DOMNode* next = child->getNextSibling();
      if (child->getNodeType() == DOMNode::COMMENT_NODE) element->removeChild(child)->release();
      child = next;
    }
    // insertBefore with no reference node appends.
    element->insertBefore(comment, element->getFirstChild());
    return true;
  });
}
