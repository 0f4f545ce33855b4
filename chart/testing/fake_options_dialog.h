// The host's dialog services of an options dialog on the fake host: the
// form opened, the variables' values (longs and reals share one table),
// texts, dates, arrays, enabled and shown states, the menus pop-ups were
// filled from, and a script of the objects each step hits; after the
// script the step reports the dialog finished, accepted or cancelled.
// A script entry "name" is a click on the object (the step's hit and, for
// a dialog that listens, event 4); "name#code" raises only the object
// event code (20 a changed value, 13 a double click, 16 a drop).
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "chart/testing/fake_host.h"
#include "kernel/system/host_objects.h"
#include "platform/tbx_windows.h"

struct FakeOptionsDialog {
  std::map<std::string, double> values;
  std::map<std::string, bool> enabled;
  std::vector<std::string> hits;  // one object a step
  std::string form;
  bool cancel = false;
  bool closed = false;
  // Runs between the steps: the person changes a value after a hit.
  std::map<std::string, std::map<std::string, double>> changes;
  std::map<std::string, std::string> texts;
  std::map<std::string, std::map<std::string, std::string>> textChanges;
  std::map<std::string, std::vector<std::string>> arrays;  // text arrays
  std::map<std::string, std::vector<int32_t>> numbers;     // long arrays
  std::map<std::string, std::vector<int16_t>> dates;       // day, month, year
  std::map<std::string, int16_t> menus;                    // 223: the menu filled from
  std::map<std::string, bool> shown;
  std::map<std::string, double> bounds;  // 252
  std::map<std::string, int> redraws, pictures;
  std::map<std::string, int16_t> fieldLists;  // 225: the table listed
  std::vector<std::string> tableLists;        // 224
  std::string title;

  void Install(FakeHost& host) {
    auto name = [](const PluginParamBlock* b) {
      return std::string(reinterpret_cast<const char*>(b->name));
    };
    host.Serve(200, [](PluginParamBlock* b) { b->paramA = 1; });
    host.Serve(201, [this](PluginParamBlock* b) {
      form = reinterpret_cast<const char*>(b->text);
      title.assign(reinterpret_cast<const char*>(b->name + 1), b->name[0]);
      b->paramA = 55;
    });
    host.Serve(202, [this](PluginParamBlock*) { closed = true; });
    host.Serve(203, [this](PluginParamBlock* b) {
      std::memset(b->name, 0, sizeof b->name);
      if (step_ < hits.size()) {
        std::string hit = hits[step_++];
        int16_t code = 4;
        if (const size_t at = hit.find('#'); at != std::string::npos) {
          code = int16_t(std::stoi(hit.substr(at + 1)));
          hit.resize(at);
        }
        for (const auto& [variable, value] : changes[hits[step_ - 1]]) values[variable] = value;
        for (const auto& [variable, text] : textChanges[hits[step_ - 1]]) texts[variable] = text;
        if (code == 4) {
          b->name[0] = uint8_t(hit.size());
          std::memcpy(b->name + 1, hit.data(), hit.size());
        }
        Route(uint32_t(b->paramB), hit, code);
        b->flagA = 0;
        b->flagB = 0;
        return;
      }
      b->flagA = cancel ? 1 : 0;
      b->flagB = 1;
    });
    host.Serve(204, [this, name](PluginParamBlock* b) { enabled[name(b)] = b->flagA != 0; });
    host.Serve(207, [this, name](PluginParamBlock* b) { b->longOut = int32_t(values[name(b)]); });
    host.Serve(208, [this, name](PluginParamBlock* b) { values[name(b)] = b->longOut; });
    host.Serve(209, [this, name](PluginParamBlock* b) { b->real = values[name(b)]; });
    host.Serve(210, [this, name](PluginParamBlock* b) { values[name(b)] = b->real; });
    // 252: the lower bound of the objects of a variable (kind 5: none).
    host.Serve(252, [this, name](PluginParamBlock* b) {
      if (b->paramB == 5) bounds.erase(name(b));
      else bounds[name(b)] = b->real;
    });
    host.Serve(211, [this, name](PluginParamBlock* b) {
      const std::string& t = texts[name(b)];
      b->text[0] = uint8_t(std::min<size_t>(t.size(), 255));
      std::memcpy(b->text + 1, t.data(), b->text[0]);
    });
    host.Serve(212, [this, name](PluginParamBlock* b) {
      texts[name(b)].assign(reinterpret_cast<const char*>(b->text + 1), b->text[0]);
    });
    host.Serve(213, [this, name](PluginParamBlock* b) { ++pictures[name(b)]; });
    host.Serve(218, [this, name](PluginParamBlock* b) {
      const auto& a = arrays[name(b)];
      const std::string t =
          b->paramB >= 1 && size_t(b->paramB) <= a.size() ? a[size_t(b->paramB - 1)] : "";
      b->text[0] = uint8_t(t.size());
      std::memcpy(b->text + 1, t.data(), t.size());
    });
    host.Serve(219, [this, name](PluginParamBlock* b) {
      const auto& a = numbers[name(b)];
      b->paramC = b->paramB >= 1 && size_t(b->paramB) <= a.size() ? a[size_t(b->paramB - 1)] : 0;
    });
    host.Serve(221, [this, name](PluginParamBlock* b) { values[name(b)] = b->longOut; });
    host.Serve(223, [this, name](PluginParamBlock* b) { menus[name(b)] = int16_t(b->paramC); });
    host.Serve(224, [this, name](PluginParamBlock* b) { tableLists.push_back(name(b)); });
    host.Serve(225, [this, name](PluginParamBlock* b) { fieldLists[name(b)] = b->number; });
    host.Serve(228, [this, name](PluginParamBlock* b) { arrays[name(b)].clear(); });
    host.Serve(229, [this, name](PluginParamBlock* b) {
      auto& a = arrays[name(b)];
      if (int32_t(a.size()) < b->paramB)
        a.emplace_back(reinterpret_cast<const char*>(b->text + 1), b->text[0]);
    });
    host.Serve(230, [this, name](PluginParamBlock* b) {
      dates[name(b)] = {b->date[0], b->date[1], b->date[2]};
    });
    host.Serve(231, [this, name](PluginParamBlock* b) {
      const auto& d = dates[name(b)];
      for (size_t i = 0; i < 3 && i < d.size(); ++i) b->date[i] = d[i];
    });
    host.Serve(232, [this, name](PluginParamBlock* b) { shown[name(b)] = b->paramB != 0; });
    host.Serve(239, [this, name](PluginParamBlock* b) { numbers[name(b)].clear(); });
    host.Serve(240, [this, name](PluginParamBlock* b) {
      auto& a = numbers[name(b)];
      if (b->paramB < 1) return;
      if (a.size() < size_t(b->paramB)) a.resize(size_t(b->paramB));
      a[size_t(b->paramB - 1)] = b->paramC;
    });
    host.Serve(242, [this, name](PluginParamBlock* b) {
      const auto t = arrays.find(name(b));
      const auto n = numbers.find(name(b));
      b->paramB = t != arrays.end()    ? int32_t(t->second.size())
                  : n != numbers.end() ? int32_t(n->second.size())
                                       : -1;
    });
    host.Serve(243, [this, name](PluginParamBlock* b) {
      auto& a = arrays[name(b)];
      const size_t first = size_t(b->paramB - 1);
      if (first < a.size())
        a.erase(a.begin() + long(first),
                a.begin() + long(std::min(a.size(), first + size_t(b->paramC))));
    });
    host.Serve(244, [this, name](PluginParamBlock* b) { ++redraws[name(b)]; });
    host.Serve(251, [this, name](PluginParamBlock* b) { enabled[name(b)] = b->flagA != 0; });
    host.Serve(214, [](PluginParamBlock* b) {
      const std::string text(reinterpret_cast<const char*>(b->text + 1), b->text[0]);
      b->flagA = text == reinterpret_cast<const char*>(b->name) ? 1 : 0;
    });
    for (int16_t s : {215, 216, 226, 227}) host.Serve(s, [](PluginParamBlock*) {});
  }
  // The next dialog runs the script of hits from its first.
  void Reset() {
    step_ = 0;
    closed = false;
  }

 private:
  // A dialog that listens hears the event through its router.
  static void Route(uint32_t router, const std::string& object, int16_t code) {
    using Router = void (*)(uint32_t, const TbxEvent*, const uint8_t*, int16_t);
    const auto r =
        reinterpret_cast<Router>(HostObjectResolve(router, HostObjectKind::kDialogEventRouter));
    if (r == nullptr) return;
    uint8_t text[256] = {uint8_t(object.size())};
    std::memcpy(text + 1, object.data(), object.size());
    const TbxEvent event{};
    r(55, &event, text, code);
  }
  size_t step_ = 0;
};
