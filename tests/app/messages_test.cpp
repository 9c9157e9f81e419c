/*
 * Holds a second, hand-written copy of the message texts and checks the program's catalogue
 * against it. Each row of the table is looked up once in English and once in Slovak, and text,
 * caption and type are compared, so a change of wording has to be made in both places.
 */
#include "app/messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/settings.h"

namespace {

// Caption and type are kept per language because they can differ: MSG_CREATE_DEVICE is "Error"
// with 0x10 in English but "ERROR" with 0x30 in Slovak.
struct Expected {
  MessageId id;
  const char* englishText;
  const char* englishCaption;
  uint32_t englishType;
  const char* slovakText;
  const char* slovakCaption;
  uint32_t slovakType;
};

// The literals are split after \x0A because a hex escape takes in every hex digit that follows:
// "\x0ACreat" would begin with the escape \x0AC and lose both the line feed and the C.
const Expected kCatalogue[] = {
    {MSG_ASK_FULLSCREEN, "Would You Like To Run In Fullscreen Mode?", "Start FullScreen?", 0x24,
     "Cela obrazovka?", "Nastavenie obrazovky (pocas behu pomocou F4)", 0x24},
    {MSG_D3D_INIT,
     "Couldn't initialize Direct3D\x0A"
     "Make sure you have DirectX 8.1 or later installed.",
     "Error", 0x10,
     "Nemozem inicializovat DX8.1\x0A"
     "Pravdepodobne DX8.1 nie je spravne nainstalovany",
     "Error", 0x10},
    {MSG_REGISTER_CLASS, "Failed To Register The Window Class.", "ERROR", 0x10,
     "Chyba pri registracii triedy okna.", "ERROR", 0x10},
    {MSG_CREATE_WINDOW, "Window Creation Error.", "ERROR", 0x30, "Chyba pri tvorbe okna.", "ERROR",
     0x30},
    {MSG_ADAPTER_MODE, "Error in GetAdapterDisplayMode.", "ERROR", 0x30,
     "Error in GetAdapterDisplayMode.", "ERROR", 0x30},
    {MSG_CREATE_DEVICE, "Couldn't create Direct3D device interface.", "Error", 0x10,
     "Nemozem vytvorit rozhranie pre kreslenie.\x0D\x0A"
     "Pravdepodobne zariadenie nepodporuje pozadovane rozlisenie a rezim.\x0D\x0A"
     "Creat IDirect3DDevice8 fail.",
     "ERROR", 0x30},
    {MSG_SCENE_INIT, "Couldn't initialize scene.", "ERROR", 0x30, "Chyba pri vytvarani sceny.",
     "ERROR", 0x30},
    {MSG_DESTROY_WINDOW, "Error: hWnd.", "ERROR", 0x40, "Chyba: hWnd.", "ERROR", 0x40},
    {MSG_UNREGISTER_CLASS, "Couldn't unregister window class", "ERROR", 0x40,
     "Nejde odregistrovat okno.", "ERROR", 0x40},
};

// The loop visits this table and not the enum, so a new message is covered only once it has a row.
TEST(MessageCatalogue, HoldsEveryMessageInBothLanguages) {
  for (const Expected& e : kCatalogue) {
    const MessageText& english = LookupMessage(e.id, English);
    // The std::string makes this a comparison of characters; two const char* would be compared by
    // address.
    EXPECT_EQ(std::string(english.text), e.englishText) << e.id;
    EXPECT_EQ(std::string(english.caption), e.englishCaption) << e.id;
    EXPECT_EQ(english.type, e.englishType) << e.id;
    const MessageText& slovak = LookupMessage(e.id, Slovak);
    EXPECT_EQ(std::string(slovak.text), e.slovakText) << e.id;
    EXPECT_EQ(std::string(slovak.caption), e.slovakCaption) << e.id;
    EXPECT_EQ(slovak.type, e.slovakType) << e.id;
  }
}

}  // namespace
