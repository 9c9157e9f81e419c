// Every text the program shows the user, in English and Slovak.
#pragma once

#include "platform/win32.h"

#include <cstdint>

enum MessageId {
  MSG_ASK_FULLSCREEN,
  MSG_D3D_INIT,
  MSG_REGISTER_CLASS,
  MSG_CREATE_WINDOW,
  MSG_ADAPTER_MODE,
  MSG_CREATE_DEVICE,
  MSG_SCENE_INIT,
  MSG_DESTROY_WINDOW,
  MSG_UNREGISTER_CLASS,
};

struct MessageText {
  const char* text;
  const char* caption;
  UINT type;  // the MessageBoxA style: buttons and icon
};

// The message's text, caption and box type in `language` (a Settings.language value).
const MessageText& LookupMessage(MessageId id, int32_t language);

// Shows the message in a modal box with no owner, in the language g_settings
// holds now, and returns the box's result.
int ShowMessage(MessageId id);
