// Objects with numbered fields as groups of child elements, one or a list.
#include <xercesc/dom/DOM.hpp>

#include "kernel/system/xml_prefs.h"
#include "kernel/system/xml_prefs_int.h"

using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

// base, "/" and name.
void JoinPath(const VString& base, const VString& name, VText* out) {
  out->AssignString(base);
  out->AppendUniChar('/');
  out->AppendString(name);
}

// path, "[", the decimal index and "]".
void IndexedPath(const VString& path, int32_t index, VText* out) {
  out->AssignString(path);
  out->AppendUniChar('[');
  xmlprefs::AppendDecimal(index, out);
  out->AppendUniChar(']');
}

}  // namespace

bool VXmlPrefs::ReadComplexNode(const VString& path, VXmlComplexNode* node) {
  return xmlprefs::Guarded([&] {
    DOMElement* element;
    if (!FindPath(path, false, &element)) return false;
    bool set = false;
    VText name;
    VText value;
    for (int32_t i = 1; i <= node->GetFieldCount(); ++i) {
      if (!node->GetFieldName(i, &name)) continue;
      DOMElement* field = xmlprefs::FirstChildNamed(element, name);
      DOMNode* content = field ? field->getFirstChild() : nullptr;
      if (!content) continue;
      // Any kind of first child: an element child gives an empty value.
      xmlprefs::FromXml(content->getNodeValue(), &value);
      if (node->SetFieldValue(i, value)) set = true;
    }
    return set;
  });
}

bool VXmlPrefs::ReadComplexNodeList(const VString& basePath, const VString& itemName,
                                    const VXmlComplexNode& prototype, VXmlComplexNodeList* list) {
  VText itemPath;
  JoinPath(basePath, itemName, &itemPath);
  VText path;
  int32_t read = 0;
  for (int32_t i = 1; i < INT32_MAX; ++i) {
    VXmlComplexNode* item = prototype.NewNode();
    if (!item) break;
    IndexedPath(itemPath, i, &path);
    if (!ReadComplexNode(path, item) || list->AddLast(item) < 0) {
      delete item;
      break;
    }
    ++read;
  }
  if (read > 0) return true;
  list->RemoveAll(true);
  return false;
}

bool VXmlPrefs::ReadComplexNodeList(const char* basePath, const char* itemName,
                                    const VXmlComplexNode& prototype, VXmlComplexNodeList* list) {
  VText base;
  VText item;
  xmlprefs::AnsiToText(basePath, &base);
  xmlprefs::AnsiToText(itemName, &item);
  return ReadComplexNodeList(base, item, prototype, list);
}

bool VXmlPrefs::WriteComplexNode(const VString& path, const VXmlComplexNode& node) {
  return xmlprefs::Guarded([&] {
    DOMElement* element;
    if (!FindPath(path, true, &element)) return false;
    VText name;
    VText value;
    for (int32_t i = 1; i <= node.GetFieldCount(); ++i) {
      if (!node.GetFieldName(i, &name)) continue;
      DOMElement* field;
      if (!FindChild(element, name, true, &field)) continue;
      value.Clear();
      node.GetFieldValue(i, &value);  // an unknown field writes an empty text
      xmlprefs::SetFirstChildText(field, value);
    }
    return true;
  });
}

bool VXmlPrefs::WriteComplexNodeList(const VString& basePath, const VXmlComplexNodeList& list) {
  const VXmlComplexNode* first = list.GetAt(1);
  if (!first) return true;
  VText itemPath;
  JoinPath(basePath, first->GetNodeName(), &itemPath);
  VText path;
  for (int32_t i = 1; i <= list.GetCount(); ++i) {
    const VXmlComplexNode* item = list.GetAt(i);
    if (!item) continue;
    IndexedPath(itemPath, i, &path);
    WriteComplexNode(path, *item);
  }
  return true;
}

bool VXmlPrefs::WriteComplexNodeList(const char* basePath, const VXmlComplexNodeList& list) {
  VText base;
  xmlprefs::AnsiToText(basePath, &base);
  return WriteComplexNodeList(base, list);
}
