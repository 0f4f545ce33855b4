// Turns the readable list of the built-in commands' argument syntax into a
// resource source holding 'SYNT' 0, the table the interpreter parses command
// arguments against (big-endian, as the resource file stores it).
//
//   qz_syntgen -o out.r list.txt
//
// The list: '#' starts a comment; each other line is a command number and its
// descriptors, or the word "none" for a command that takes no arguments.  A
// descriptor is a kind name followed by any of these marks:
//   ?   the argument may be missing            *   repeated while arguments follow
//   !   the argument must end the list         +2, +3  continuation 2 or 3
//   >k  next descriptor k (>0: none)           |k  alternative next descriptor k
//   ~k  descriptor to try when this one does not match
// Without >k the next descriptor is the following one (none after the last,
// and none for a repeated one).  Commands not listed get no record: their
// arguments are passed as values.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Descriptor {
  int kind = 0;
  int onMismatch = -1;
  int optional = 0;
  int continuation = 0;
  int checksEnd = 0;
  int next = -2;  // -2: the default
  int alternative = -1;
};

const std::map<std::string, int> kKinds = {
    {"end", 0},      {"number", 1},     {"real", 2},      {"string", 3},         {"text", 4},
    {"date", 5},     {"boolean", 6},    {"time", 7},      {"pointer", 8},        {"any", 9},
    {"defined", 10}, {"variable", 11},  {"field", 12},    {"varfield", 13},      {"tablefield", 14},
    {"table", 15},   {"parameter", 16}, {"anyfield", 17}, {"varfieldparam", 18}, {"varparam", 19},
    {"op3", 20},     {"op5", 21},       {"op4", 22},      {"op12", 23},          {"op11", 24},
    {"op7", 25},     {"op8", 26},       {"op9", 27},      {"op6", 28},           {"op13", 29},
    {"order", 30},   {"position", 31},
};

bool Fail(const std::string& file, int line, const std::string& what) {
  std::cerr << file << ":" << line << ": " << what << "\n";
  return false;
}

// Reads the number after a mark at s[*i]; false when there is none.
bool ReadNumber(const std::string& s, size_t* i, int* out) {
  size_t j = *i;
  if (j < s.size() && s[j] == '-') ++j;
  const size_t digits = j;
  while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
  if (j == digits) return false;
  *out = std::atoi(s.substr(*i, j - *i).c_str());
  *i = j;
  return true;
}

bool ParseDescriptor(const std::string& word, Descriptor* d) {
  size_t i = 0;
  while (i < word.size() &&
         ((word[i] >= 'a' && word[i] <= 'z') || (word[i] >= '0' && word[i] <= '9')))
    ++i;
  const auto kind = kKinds.find(word.substr(0, i));
  if (kind == kKinds.end()) return false;
  d->kind = kind->second;
  while (i < word.size()) {
    const char mark = word[i++];
    int n = 0;
    switch (mark) {
      case '?': d->optional = 1; break;
      case '*': d->continuation = 1; break;
      case '!': d->checksEnd = 1; break;
      case '+':
        if (!ReadNumber(word, &i, &n) || n < 1 || n > 3) return false;
        d->continuation = n;
        break;
      case '>':
        if (!ReadNumber(word, &i, &n)) return false;
        d->next = n > 0 ? n : -1;
        break;
      case '|':
        if (!ReadNumber(word, &i, &n)) return false;
        d->alternative = n > 0 ? n : -1;
        break;
      case '~':
        if (!ReadNumber(word, &i, &n)) return false;
        d->onMismatch = n > 0 ? n : -1;
        break;
      default: return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string output, input;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else {
      input = a;
    }
  }
  if (output.empty() || input.empty()) {
    std::cerr << "usage: qz_syntgen -o out.r list.txt\n";
    return 2;
  }
  std::ifstream in(input);
  if (!in) {
    std::cerr << input << ": cannot be read\n";
    return 1;
  }
  std::map<int, std::vector<Descriptor>> commands;
  std::string text;
  int lineNumber = 0;
  while (std::getline(in, text)) {
    ++lineNumber;
    const size_t hash = text.find('#');
    if (hash != std::string::npos) text.resize(hash);
    std::istringstream words(text);
    std::string word;
    if (!(words >> word)) continue;
    const int number = std::atoi(word.c_str());
    if (number < 1 || number > 9999 || std::to_string(number) != word) {
      Fail(input, lineNumber, "a command number from 1 to 9999 is expected");
      return 1;
    }
    if (commands.count(number)) {
      Fail(input, lineNumber, "command listed twice");
      return 1;
    }
    std::vector<Descriptor>& ds = commands[number];
    bool none = false;
    while (words >> word) {
      if (word == "none" && ds.empty() && !none) {
        none = true;
        continue;
      }
      Descriptor d;
      if (none || !ParseDescriptor(word, &d)) {
        Fail(input, lineNumber, "unknown descriptor \"" + word + "\"");
        return 1;
      }
      ds.push_back(d);
    }
    if (!none && ds.empty()) {
      Fail(input, lineNumber, "no descriptors (write none)");
      return 1;
    }
    const int count = int(ds.size());
    for (int k = 0; k < count; ++k) {
      Descriptor& d = ds[k];
      if (d.next == -2) d.next = (d.continuation == 1 || k + 1 == count) ? -1 : k + 2;
      for (int link : {d.next, d.alternative, d.onMismatch}) {
        if (link != -1 && (link < 1 || link > count)) {
          Fail(input, lineNumber, "a link outside the descriptors");
          return 1;
        }
      }
    }
  }
  const int last = commands.empty() ? 0 : commands.rbegin()->first;
  // Records follow the table of offsets; an unlisted command's offset is 0,
  // which the interpreter reads as no record.
  std::ostringstream r;
  r << "# Generated from " << input << ": do not edit.\n";
  r << "resource 'SYNT' 0 \"Command syntax\" {\n";
  uint32_t offset = uint32_t(last) * 4;
  for (int n = 1; n <= last; ++n) {
    const auto it = commands.find(n);
    r << "  int32 " << (it == commands.end() ? 0 : offset) << "  # " << n << "\n";
    if (it != commands.end()) offset += 4 + 12 * uint32_t(it->second.size());
  }
  for (const auto& [n, ds] : commands) {
    r << "  int16 " << ds.size() << " int16 0  # " << n << "\n";
    for (const Descriptor& d : ds) {
      r << "    int8 " << d.kind << " int8 0 int16 " << d.onMismatch << " int8 " << d.optional
        << " int8 " << d.continuation << " int8 " << d.checksEnd << " int8 0 int16 " << d.next
        << " int16 " << d.alternative << "\n";
    }
  }
  r << "}\n";
  const std::string temporary = output + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << r.str();
    if (!out.flush()) {
      std::cerr << temporary << ": cannot be written\n";
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::cerr << output << ": cannot be renamed into place\n";
    return 1;
  }
  return 0;
}
