// Node paths: segments, the lookup of one segment, and the walk.
#include <xercesc/dom/DOM.hpp>

#include <cstdint>

#include "kernel/system/xml_prefs.h"
#include "kernel/system/xml_prefs_int.h"
#include "kernel/system/xml_prefs_library.h"

using xercesc::DOMElement;
using xercesc::DOMNode;

VXmlNodePath::VXmlNodePath(const VString& path) : remaining_(path) {
  absolute_ = remaining_.GetUniChar(1) == '/' ? 1 : 0;
  singleSegment_ = remaining_.FindUniChar('/', 1, false) == 0 ? 1 : 0;
}

VXmlNodePath::~VXmlNodePath() = default;

bool VXmlNodePath::NextSegment(VString* segment) {
  ++segmentCount_;
  int32_t slash = remaining_.FindUniChar('/', 1, false);
  // One leading '/' is dropped; a second one in a row then ends an empty
  // segment.
  if (slash == 1) {
    remaining_.Remove(1, 1);
    slash = remaining_.FindUniChar('/', 1, false);
  }
  if (remaining_.GetLength() == 0) return false;
  segment->AssignString(remaining_);
  if (slash > 0) {
    segment->KeepSubString(1, slash - 1);
    remaining_.Remove(1, slash);
  } else {
    remaining_.Clear();
  }
  return true;
}

namespace {

// Splits "name[n]" into the name and n.  Without '[' the index is 1 and not
// explicit.  The index is the run of decimal digits after '[' (0 when there is
// none), held at INT32_MAX.
void SplitIndex(const VString& segment, VText* name, int32_t* index, bool* explicitIndex) {
  name->AssignString(segment);
  const int32_t bracket = segment.FindUniChar('[', 1, false);
  *explicitIndex = bracket > 0;
  *index = 1;
  if (!*explicitIndex) return;
  name->KeepSubString(1, bracket - 1);
  int64_t n = 0;
  for (int32_t i = bracket + 1; i <= segment.GetLength(); ++i) {
    const UniChar c = segment.GetUniChar(i);
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    if (n > INT32_MAX) n = INT32_MAX;
  }
  *index = int32_t(n);
}

}  // namespace

bool VXmlPrefs::CreateDocument(const VString& segment, DOMElement** root) {
  if (!XmlLibraryStart()) return false;
  xercesc::DOMImplementation* core =
      xercesc::DOMImplementationRegistry::getDOMImplementation(u"Core");
  if (!core) return false;
  const xmlprefs::XmlString name = xmlprefs::ToXml(segment);
  const xmlprefs::XmlString uri =
      namespaceUri_ ? xmlprefs::ToXml(*namespaceUri_) : xmlprefs::XmlString();
  // An invalid root name (an empty segment, one with an index) throws: false.
  return xmlprefs::Guarded([&] {
    document_ = core->createDocument(uri.empty() ? nullptr : uri.c_str(), name.c_str(), nullptr);
    *root = document_->getDocumentElement();
    return *root != nullptr;
  });
}

bool VXmlPrefs::FindChild(DOMElement* parent, const VString& segment, bool create,
                          DOMElement** out) {
  *out = nullptr;
  if (!document_) return create && CreateDocument(segment, out);
  if (!parent) {
    // The root answers to its whole segment (an index never matches) and is
    // never made or renamed here.
    DOMElement* root = document_->getDocumentElement();
    if (!root || !xmlprefs::NameMatches(root, segment)) return false;
    *out = root;
    return true;
  }
  VText name;
  int32_t index;
  bool explicitIndex;
  SplitIndex(segment, &name, &index, &explicitIndex);
  int32_t matches = 0;
  for (DOMNode* child = parent->getFirstChild(); child; child = child->getNextSibling()) {
    if (child->getNodeType() != DOMNode::ELEMENT_NODE) continue;
    auto* element = static_cast<DOMElement*>(child);
    if (!xmlprefs::NameMatches(element, name)) continue;
    if (++matches == index) {
      *out = element;
      return true;
    }
  }
  if (!create) return false;
  const xmlprefs::XmlString units = xmlprefs::ToXml(name);
  // An empty or invalid name throws: nothing is appended then.
  return xmlprefs::Guarded([&] {
    const int32_t missing = explicitIndex && matches < index - 1 ? index - 1 - matches : 0;
    for (int32_t i = 0; i <= missing; ++i) {
      *out = static_cast<DOMElement*>(parent->appendChild(document_->createElement(units.c_str())));
    }
    return true;
  });
}

bool VXmlPrefs::FindPath(const VString& path, bool create, DOMElement** target) {
  *target = nullptr;
  VXmlNodePath walk(path);
  VText segment;
  DOMElement* node = nullptr;
  bool reached = false;
  while (walk.NextSegment(&segment)) {
    DOMElement* next = nullptr;
    if (!FindChild(node, segment, create, &next)) return false;
    node = next;
    reached = true;
  }
  *target = reached ? node : nullptr;
  return reached;
}
