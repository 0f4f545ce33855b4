// Test support of the structure check: the resources a structure holds
// beside its tables, written into the current pseudo resource file (the
// fixture builder's structure, still open): methods tokenized by the
// language or made of given tokens, project and database methods, lists,
// menus, pictures, help, forms in both layouts with their forms lists, and
// scrambled users and groups.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "language/tokens/method_code.h"
#include "language/tokens/tokenizer.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "shell/security/security_test_support.h"

namespace structure_test {

using Bytes = std::vector<uint8_t>;

inline void Set16(Bytes& b, size_t at, int16_t v) {
  if (b.size() < at + 2) b.resize(at + 2, 0);
  std::memcpy(b.data() + at, &v, 2);
}
inline int16_t Read16(const Bytes& b, size_t at) {
  int16_t v = 0;
  if (at + 2 <= b.size()) std::memcpy(&v, b.data() + at, 2);
  return v;
}
inline void PutName(Bytes& b, size_t at, const std::string& s) {
  if (b.size() < at + 1 + s.size()) b.resize(at + 1 + s.size(), 0);
  b[at] = uint8_t(s.size());
  std::memcpy(b.data() + at + 1, s.data(), s.size());
}

// Adds or replaces (type, id) in the current file.
inline void Put(TbxResType type, int16_t id, const Bytes& bytes, const std::string& name = "") {
  TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
  ASSERT_TRUE(h);
  if (!bytes.empty()) std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
  ASSERT_EQ(PseudoAddResource(h, type, id), 0);
  if (!name.empty()) {
    unsigned char p[256];
    p[0] = uint8_t(name.size());
    std::memcpy(p + 1, name.data(), name.size());
    PseudoSetResourceName(type, id, p);
  }
  ASSERT_EQ(PseudoWriteResource(h), 0);
}

inline Bytes Get(TbxResType type, int16_t id) {
  const TbxHandle h = PseudoGet1Resource(type, id);
  if (!h) return {};
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
  return Bytes(p, p + TbxHandleGetSize(h));
}

// A method of one line holding the given token bytes.
inline Bytes MethodOfTokens(const Bytes& tokens) {
  Bytes b;
  for (int16_t v : {80, 40, 400, 400}) Set16(b, b.size(), v);
  Set16(b, 8, -1);
  Set16(b, 10, int16_t(tokens.size() + 18));
  Bytes line(16, 0);
  Set16(line, 2, int16_t(tokens.size()));
  line.insert(line.end(), tokens.begin(), tokens.end());
  line.resize(line.size() + 2, 0);
  b.insert(b.end(), line.begin(), line.end());
  return b;
}

// Method text tokenized and packed as the language stores it.
inline Bytes MethodOfText(const std::string& text) {
  const TbxHandle lines = TokenizeTextLines(
      TbxHandle{}, reinterpret_cast<const unsigned char*>(text.data()), int32_t(text.size()));
  const TbxHandle packed = PackTokenizedLines(lines, true);
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(packed));
  Bytes b(p, p + TbxHandleGetSize(packed));
  TbxHandleDispose(packed);
  return b;
}

// Tokens.
inline Bytes FieldToken(int16_t table, int16_t field, std::vector<int16_t> path = {}) {
  Bytes t(8, 0);
  t[0] = 3;
  Set16(t, 2, field);
  Set16(t, 4, table);
  Set16(t, 6, int16_t(path.size()));
  for (int16_t p : path) Set16(t, t.size(), p);
  return t;
}
inline Bytes OperatorToken(uint8_t op) { return Bytes{0, 0, op, 0}; }
inline Bytes LiteralToken(uint8_t type) {
  Bytes t{2, 0, type, 0, 0, 0, 0, 0};
  return t;
}
inline Bytes PluginToken(int16_t group, int16_t number) {
  Bytes t{22, 0, 5, 2};
  Set16(t, 4, group);
  Set16(t, 6, number);
  return t;
}
inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

// 'TPQz' 0 entries (name, method id).
inline Bytes ProjectMethods(const std::vector<std::pair<std::string, int16_t>>& methods,
                            int16_t access = 0) {
  Bytes b;
  for (const auto& [name, id] : methods) {
    const size_t at = b.size();
    b.resize(at + 44, 0);
    PutName(b, at, name);
    Set16(b, at + 32, id);
    Set16(b, at + 38, access);
    Set16(b, at + 40, access);
  }
  return b;
}

// An older form record: head, objects, end marker.
inline Bytes OldForm(const std::vector<Bytes>& objects) {
  Bytes b{13, 0};
  Set16(b, 2, int16_t(objects.size()));
  b.resize(8, 0);
  for (const Bytes& o : objects) b.insert(b.end(), o.begin(), o.end());
  b.push_back(0);
  b.push_back(0);
  return b;
}
inline Bytes PlainObject(uint8_t kind = 2) {
  Bytes o(36, 0);
  o[0] = kind;
  return o;
}
// A kind 9 object (a variable with its method): reference at 36, its own
// name at 10, a name at 44, then a 0 word.
inline Bytes VariableObject(int16_t method, const std::string& name) {
  Bytes o(44, 0);
  o[0] = 9;
  PutName(o, 10, name);
  Set16(o, 36, method);
  PutName(o, 44, name);
  o.resize(44 + ((name.size() + 2) / 2) * 2, 0);
  o.resize(o.size() + 2, 0);
  return o;
}

// Layout data: 'FORM' 'LAYO' with one 'FILD' chunk whose method is at 14
// (big-endian, as the layout format stores it); with a grid chunk as well.
inline Bytes LayoutForm(int16_t method, bool grid = false) {
  auto be32 = [](Bytes& b, uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
  };
  Bytes fild{'F', 'I', 'L', 'D'};
  be32(fild, 16);
  Bytes body(16, 0);
  body[14] = uint8_t(uint16_t(method) >> 8);
  body[15] = uint8_t(method);
  fild.insert(fild.end(), body.begin(), body.end());
  if (grid) {
    Bytes g{'G', 'D', 'T', 'L'};
    be32(g, 4);
    g.insert(g.end(), {0, 0, 0, 0});
    fild.insert(fild.end(), g.begin(), g.end());
  }
  Bytes form{'F', 'O', 'R', 'M'};
  be32(form, uint32_t(4 + fild.size()));
  form.insert(form.end(), {'L', 'A', 'Y', 'O'});
  form.insert(form.end(), fild.begin(), fild.end());
  return form;
}

struct FormEntry {
  std::string name;
  int16_t form = 0;
  int16_t method = 0;
  int16_t access = 0;
};
inline Bytes FormsList(const std::vector<FormEntry>& forms, int16_t first = 1, int16_t second = 1) {
  Bytes b;
  Set16(b, 0, int16_t(forms.size()));
  Set16(b, 2, forms.empty() ? 0 : first);
  Set16(b, 4, forms.empty() ? 0 : second);
  for (const FormEntry& f : forms) {
    const size_t at = b.size();
    b.resize(at + 270, 0);
    PutName(b, at, f.name);
    Set16(b, at + 32, f.form);
    Set16(b, at + 40, f.method);
    Set16(b, at + 44, f.access);
    Set16(b, at + 46, f.access);
  }
  return b;
}

// Users and groups, scrambled as stored.
inline Bytes Users(const std::vector<security_test::Account>& accounts,
                   const std::vector<std::vector<int16_t>>& lists = {}) {
  return security_test::Scrambled(security_test::AccountsBytes(accounts, lists, false));
}

}  // namespace structure_test
