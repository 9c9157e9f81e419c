#include "app/messages.h"

#include "app/settings.h"

namespace {

struct Message {
  MessageText english;
  MessageText slovak;
};

// Indexed by MessageId.
const Message kMessages[] = {
    {{"Would You Like To Run In Fullscreen Mode?", "Start FullScreen?", MB_YESNO | MB_ICONQUESTION},
     {"Cela obrazovka?", "Nastavenie obrazovky (pocas behu pomocou F4)",
      MB_YESNO | MB_ICONQUESTION}},
    {{"Couldn't initialize Direct3D\nMake sure you have DirectX 8.1 or later installed.", "Error",
      MB_ICONERROR},
     {"Nemozem inicializovat DX8.1\nPravdepodobne DX8.1 nie je spravne nainstalovany", "Error",
      MB_ICONERROR}},
    {{"Failed To Register The Window Class.", "ERROR", MB_ICONERROR},
     {"Chyba pri registracii triedy okna.", "ERROR", MB_ICONERROR}},
    {{"Window Creation Error.", "ERROR", MB_ICONWARNING},
     {"Chyba pri tvorbe okna.", "ERROR", MB_ICONWARNING}},
    {{"Error in GetAdapterDisplayMode.", "ERROR", MB_ICONWARNING},
     {"Error in GetAdapterDisplayMode.", "ERROR", MB_ICONWARNING}},
    {{"Couldn't create Direct3D device interface.", "Error", MB_ICONERROR},
     {"Nemozem vytvorit rozhranie pre kreslenie.\r\n"
      "Pravdepodobne zariadenie nepodporuje pozadovane rozlisenie a rezim.\r\n"
      "Creat IDirect3DDevice8 fail.",
      "ERROR", MB_ICONWARNING}},
    {{"Couldn't initialize scene.", "ERROR", MB_ICONWARNING},
     {"Chyba pri vytvarani sceny.", "ERROR", MB_ICONWARNING}},
    {{"Error: hWnd.", "ERROR", MB_ICONINFORMATION},
     {"Chyba: hWnd.", "ERROR", MB_ICONINFORMATION}},
    {{"Couldn't unregister window class", "ERROR", MB_ICONINFORMATION},
     {"Nejde odregistrovat okno.", "ERROR", MB_ICONINFORMATION}},
};

static_assert(sizeof(kMessages) / sizeof(kMessages[0]) == MSG_UNREGISTER_CLASS + 1,
              "one entry per message");

}  // namespace

const MessageText& LookupMessage(MessageId id, int32_t language) {
  const Message& message = kMessages[id];
  return language == Slovak ? message.slovak : message.english;
}

int ShowMessage(MessageId id) {
  const MessageText& message = LookupMessage(id, g_settings.language);
  return MessageBoxA(nullptr, message.text, message.caption, message.type);
}
