// Every text the program shows the user, in English and Slovak.
#pragma once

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

// The MessageBoxA styles the catalogue uses, by the system's values, so that the
// catalogue needs no system header (show_message.cpp checks them against it).
constexpr uint32_t kBoxYesNoQuestion = 0x24;  // MB_YESNO | MB_ICONQUESTION
constexpr uint32_t kBoxError = 0x10;          // MB_ICONERROR
constexpr uint32_t kBoxWarning = 0x30;        // MB_ICONWARNING
constexpr uint32_t kBoxInformation = 0x40;    // MB_ICONINFORMATION

struct MessageText {
  const char* text;
  const char* caption;
  uint32_t type;  // the MessageBoxA style: buttons and icon
};

// The message's text, caption and box type in `language` (a Settings.language value).
const MessageText& LookupMessage(MessageId id, int32_t language);

// Shows the message in a modal box with no owner, in the language g_settings
// holds now, and returns the box's result. Defined with the application
// (show_message.cpp), which reaches the system.
int ShowMessage(MessageId id);
