/*
 * Runs the program's own WinMain inside a test and steers it through hooks in the platform layer.
 * A test writes the settings and queues actions by pass number, then calls Run, which blocks until
 * the program ends. Meanwhile the idle hook runs the actions due at each empty pass, and the box
 * hook answers message boxes. What exists only during the run, such as the window, has to be read
 * inside an action.
 */
#include "tests/scenario/scenario.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "app/messages.h"

Scenario::Scenario() {
  seams::AnswerMessageBoxes([this](const seams::MessageBoxRecord& box) {
    // The mask strips the icon and default-button flags from the type. The answer is read when the
    // box appears, so it may be set any time before that.
    return (box.type & MB_TYPEMASK) == MB_YESNO ? questionAnswer_ : IDOK;
  });
}

// Both hooks hold this object's address and must not outlive it.
Scenario::~Scenario() {
  seams::AnswerMessageBoxes(nullptr);
  seams::SetIdleHook(nullptr);
}

void Scenario::WriteSettings(const std::string& text) {
  // Fails if the folder already exists, so settings can be written once per working folder.
  ASSERT_EQ(mkdir("data", 0755), 0);
  FILE* file = std::fopen("data/init.txt", "wb");
  ASSERT_NE(file, nullptr);
  std::fputs(text.c_str(), file);
  std::fclose(file);
}

void Scenario::AfterFrames(int frames, std::function<void()> action) {
  // Actions queued for the same pass all run, in the order they were added.
  actions_.emplace(frames, std::move(action));
}

void Scenario::PressAfter(int frames, int virtualKey) {
  AfterFrames(frames, [virtualKey] { seams::PressKey(virtualKey); });
}

void Scenario::ReleaseAfter(int frames, int virtualKey) {
  AfterFrames(frames, [virtualKey] { seams::ReleaseKey(virtualKey); });
}

int Scenario::Run(int limit) {
  seams::SetIdleHook([this, limit](int emptyReports) {
    const auto due = actions_.equal_range(emptyReports);
    for (auto action = due.first; action != due.second; ++action) action->second();
    // Tested for equality, so the failure is reported and Esc pressed once, not on each pass that
    // follows until the program ends.
    if (emptyReports == limit) {
      ADD_FAILURE() << "the program was still running after " << limit << " passes";
      seams::PressKey(VK_ESCAPE);
    }
  });
  char commandLine[] = "";
  return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
}

std::vector<std::string> Scenario::BoxTexts() const {
  std::vector<std::string> texts;
  for (const seams::MessageBoxRecord& box : seams::MessageBoxesShown()) texts.push_back(box.text);
  return texts;
}

std::string ClientSizeOf(HWND window) {
  RECT client = {};
  if (!GetClientRect(window, &client)) return "no window";
  // A client rectangle starts at 0, 0, so right and bottom are the width and height.
  return std::to_string(client.right) + "x" + std::to_string(client.bottom);
}

std::vector<std::string> ScreenshotFiles() {
  std::vector<std::string> names;
  DIR* folder = opendir(".");
  if (folder == nullptr) return names;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.rfind("screen", 0) == 0) names.push_back(name);
  }
  closedir(folder);
  // readdir gives names in no set order; the zero-padded numbers make name order the order of
  // numbers.
  std::sort(names.begin(), names.end());
  return names;
}
