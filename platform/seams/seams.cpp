// The seams that tests drive: the failure plan, the message boxes, the idle hook.
#include <array>
#include <utility>

#include "platform/seams/testing.h"

namespace seams {
namespace {

constexpr size_t kCallCount = size_t(Call::UnregisterClassA) + 1;

struct FailurePlan {
  std::vector<int> pending;  // counts of calls still to come before each failure
  bool always = false;
};

std::array<FailurePlan, kCallCount> g_failures;
std::function<int(const MessageBoxRecord&)> g_answerer;
std::vector<MessageBoxRecord> g_boxes;
std::function<void(int)> g_idleHook;
int g_lastIdleReport = -1;

}  // namespace

void FailNthCall(Call call, int nth) {
  if (nth >= 1) g_failures[size_t(call)].pending.push_back(nth);
}

void FailEveryCall(Call call) { g_failures[size_t(call)].always = true; }

void ResetFailures() { g_failures = {}; }

bool ShouldFail(Call call) {
  FailurePlan& plan = g_failures[size_t(call)];
  bool fail = plan.always;
  for (size_t i = 0; i < plan.pending.size();) {
    if (--plan.pending[i] == 0) {
      fail = true;
      plan.pending.erase(plan.pending.begin() + long(i));
    } else {
      ++i;
    }
  }
  return fail;
}

void AnswerMessageBoxes(std::function<int(const MessageBoxRecord&)> answerer) {
  g_answerer = std::move(answerer);
}

const std::vector<MessageBoxRecord>& MessageBoxesShown() { return g_boxes; }

void ClearMessageBoxes() { g_boxes.clear(); }

bool RecordMessageBox(const MessageBoxRecord& box, int* answer) {
  g_boxes.push_back(box);
  if (!g_answerer) return false;
  *answer = g_answerer(box);
  return true;
}

void SetIdleHook(std::function<void(int)> hook) {
  g_idleHook = std::move(hook);
  g_lastIdleReport = -1;
}

bool RunIdleHook(int emptyReports) {
  // Once per count: a hook that posts something makes PeekMessageA ask again.
  if (!g_idleHook || emptyReports == g_lastIdleReport) return false;
  g_lastIdleReport = emptyReports;
  g_idleHook(emptyReports);
  return true;
}

}  // namespace seams
