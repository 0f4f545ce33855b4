// A fake host for the chart module's tests: a table of services by number
// and a log of every call.  Services without a row answer -1, as the real
// host's unknown services do.  A few rows are there from the start: the
// host's environment (56, version 1317), the running process (91) and the
// host's folder (411); a test replaces or adds rows as it needs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kernel/system/plugin_param_block.h"

class FakeHost {
 public:
  using Service = std::function<void(PluginParamBlock*)>;

  // Installs itself as the module's host entry; the destructor takes it out.
  FakeHost();
  ~FakeHost();
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  void Serve(int16_t service, Service serve) { services_[service] = std::move(serve); }
  void Remove(int16_t service) { services_.erase(service); }

  // The service numbers called (as the host reads them: made positive).
  const std::vector<int16_t>& log() const { return log_; }
  // How often a service was called.
  int Count(int16_t service) const;
  void ClearLog() { log_.clear(); }

  int32_t version = 1317;
  int32_t process = 1;
  std::string folder = "/tmp/host/";
  // Project methods by name (service 117) and the calls of service 118:
  // method number and the parameter cells' bytes, cell 1 first.
  std::map<std::string, int32_t> methods;
  struct MethodCall {
    int32_t method;
    int32_t count;
    std::vector<std::vector<uint8_t>> cells;
  };
  std::vector<MethodCall> methodCalls;

 private:
  static void Entry(int16_t service, PluginParamBlock* block);
  void Call(int16_t service, PluginParamBlock* block);

  std::map<int16_t, Service> services_;
  std::vector<int16_t> log_;
};
