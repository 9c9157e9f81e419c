// The whole program, run as a user runs it: in a working folder of its own with
// its own settings file, keys pressed at chosen frames, message boxes answered and
// recorded, failures injected through the platform's seams.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/seams/testing.h"
#include "platform/win32.h"
#include "tests/support/temp_folder.h"

class Scenario {
 public:
  Scenario();
  ~Scenario();

  // Writes data/init.txt; without it the program finds no settings file.
  void WriteSettings(const std::string& text);
  // The answer to the start-up question (IDNO unless set).
  void AnswerQuestionWith(int answer) { questionAnswer_ = answer; }

  // Runs `action` once the main loop has found its queue empty `frames` times, that
  // is after `frames` frames of an active window; frame `frames + 1` sees its effect.
  void AfterFrames(int frames, std::function<void()> action);
  void PressAfter(int frames, int virtualKey);
  void ReleaseAfter(int frames, int virtualKey);

  // Runs WinMain to its end and returns its exit code. A run still going after
  // `limit` empty passes fails the test and is ended with Esc.
  int Run(int limit = 20000);

  // The texts of the boxes shown, in order.
  std::vector<std::string> BoxTexts() const;

 private:
  TempFolder folder_;
  std::multimap<int, std::function<void()>> actions_;
  int questionAnswer_ = IDNO;
};

// The window's client size now, as "WxH".
std::string ClientSizeOf(HWND window);
// Screenshot files in the working folder, in name order.
std::vector<std::string> ScreenshotFiles();
