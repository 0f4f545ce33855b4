// The host's dialog services of an options dialog on the fake host: the
// form opened, the variables' values (longs and reals share one table) and
// enabled states, and a script of the objects each step hits; after the
// script the step reports the dialog finished, accepted or cancelled.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "chart/testing/fake_host.h"

struct FakeOptionsDialog {
  std::map<std::string, double> values;
  std::map<std::string, bool> enabled;
  std::vector<std::string> hits;  // one object a step
  std::string form;
  bool cancel = false;
  bool closed = false;
  // Runs between the steps: the person changes a value after a hit.
  std::map<std::string, std::map<std::string, double>> changes;

  void Install(FakeHost& host) {
    auto name = [](const PluginParamBlock* b) {
      return std::string(reinterpret_cast<const char*>(b->name));
    };
    host.Serve(200, [](PluginParamBlock* b) { b->paramA = 1; });
    host.Serve(201, [this](PluginParamBlock* b) {
      form = reinterpret_cast<const char*>(b->text);
      b->paramA = 55;
    });
    host.Serve(202, [this](PluginParamBlock*) { closed = true; });
    host.Serve(203, [this](PluginParamBlock* b) {
      std::memset(b->name, 0, sizeof b->name);
      if (step_ < hits.size()) {
        const std::string& hit = hits[step_++];
        for (const auto& [variable, value] : changes[hit]) values[variable] = value;
        b->name[0] = uint8_t(hit.size());
        std::memcpy(b->name + 1, hit.data(), hit.size());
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
    host.Serve(252, [this, name](PluginParamBlock* b) { values[name(b)] = b->real; });
    host.Serve(214, [](PluginParamBlock* b) {
      const std::string text(reinterpret_cast<const char*>(b->text + 1), b->text[0]);
      b->flagA = text == reinterpret_cast<const char*>(b->name) ? 1 : 0;
    });
    for (int16_t s : {215, 216, 226, 227}) host.Serve(s, [](PluginParamBlock*) {});
  }

 private:
  size_t step_ = 0;
};
