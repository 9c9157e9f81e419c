/*
 * Checks that ShowMessage picks the language at each call and returns the answer of the box, using
 * recorded message boxes instead of real ones.
 */
#include "app/messages.h"

#include <gtest/gtest.h>

#include "app/settings.h"
#include "platform/seams/testing.h"
#include "platform/win32.h"

namespace {

TEST(ShowMessage, UsesTheLanguageOfTheMomentWithNoOwner) {
  seams::ClearMessageBoxes();
  // IDNO is set as the answer so that the first check can show it being passed through.
  seams::AnswerMessageBoxes([](const seams::MessageBoxRecord&) { return IDNO; });
  g_settings.language = Slovak;
  EXPECT_EQ(ShowMessage(MSG_CREATE_DEVICE), IDNO);
  g_settings.language = English;
  ShowMessage(MSG_CREATE_DEVICE);
  seams::AnswerMessageBoxes(nullptr);

  // The records are in the order shown: Slovak first, then English.
  const auto& boxes = seams::MessageBoxesShown();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(boxes[0].caption, "ERROR");
  EXPECT_EQ(boxes[0].type, UINT(MB_ICONWARNING));
  EXPECT_EQ(boxes[0].text.substr(0, 9), "Nemozem v");
  EXPECT_EQ(boxes[1].owner, nullptr);
  EXPECT_EQ(boxes[1].caption, "Error");
  EXPECT_EQ(boxes[1].type, UINT(MB_ICONERROR));
  EXPECT_EQ(boxes[1].text, "Couldn't create Direct3D device interface.");
}

}  // namespace
