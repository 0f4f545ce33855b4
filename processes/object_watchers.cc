#include "processes/object_watchers.h"

#include <cstddef>
#include <map>

#include "processes/process_table.h"
#include "processes/task_user.h"

namespace {

struct Watcher {
  int32_t object;
  int32_t code;
  int16_t process;
};

// Room for four messages when a process's array is made.
constexpr size_t kFirstMessages = 4;

std::vector<Watcher>& Watchers() {
  static std::vector<Watcher> watchers;
  return watchers;
}

std::map<int16_t, std::vector<ProcessMessage>>& Messages() {
  static std::map<int16_t, std::vector<ProcessMessage>> messages;
  return messages;
}

bool MayReceive(int16_t process) {
  if (process < 1 || process > ProcessEntryCount() || !ProcessIsAlive(process)) return false;
  const taskuser* task = ProcessTaskContext(process);
  return task != nullptr && !task->ending;
}

void PostProcessMessage(int16_t process, const ProcessMessage& message) {
  if (!MayReceive(process)) return;
  std::vector<ProcessMessage>& array = Messages()[process];
  if (array.capacity() == 0) array.reserve(kFirstMessages);
  array.push_back(message);
}

}  // namespace

void AddObjectWatcher(int32_t object, int32_t code, int16_t process) {
  Watchers().push_back({object, code, process});
}

void NotifyObjectWatchers(int32_t object, int16_t value1, int16_t value2) {
  // Posting never changes the registry: a copy of the matches is walked.
  const std::vector<Watcher> all = Watchers();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (it->object == object) PostProcessMessage(it->process, {it->code, object, value1, value2});
}

void RemoveWatchersOfProcess(int16_t process) {
  std::vector<Watcher>& watchers = Watchers();
  for (size_t i = watchers.size(); i-- > 0;)
    if (watchers[i].process == process) watchers.erase(watchers.begin() + ptrdiff_t(i));
}

void ReleaseProcessMessages(int16_t process) {
  Messages().erase(process);
  RemoveWatchersOfProcess(process);
}

const std::vector<ProcessMessage>* ProcessMessagesOf(int16_t process) {
  const auto it = Messages().find(process);
  return it == Messages().end() ? nullptr : &it->second;
}
