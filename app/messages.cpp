/*
 * Holds the text of the program's message boxes in a constant table and picks an entry by id and
 * language. The id is the row number, so the rows must keep the enum's order.
 */
#include "app/messages.h"

#include "app/settings.h"

namespace {

// Each language has its own box type, and the two may differ: MSG_CREATE_DEVICE is an error box in
// English but a warning in Slovak.
struct Message {
  MessageText english;
  MessageText slovak;
};

// Indexed by MessageId.
const Message kMessages[] = {
    {{"Would You Like To Run In Fullscreen Mode?", "Start FullScreen?", kBoxYesNoQuestion},
     {"Cela obrazovka?", "Nastavenie obrazovky (pocas behu pomocou F4)",
      kBoxYesNoQuestion}},
    {{"Couldn't initialize Direct3D\nMake sure you have DirectX 8.1 or later installed.", "Error",
      kBoxError},
     {"Nemozem inicializovat DX8.1\nPravdepodobne DX8.1 nie je spravne nainstalovany", "Error",
      kBoxError}},
    {{"Failed To Register The Window Class.", "ERROR", kBoxError},
     {"Chyba pri registracii triedy okna.", "ERROR", kBoxError}},
    {{"Window Creation Error.", "ERROR", kBoxWarning},
     {"Chyba pri tvorbe okna.", "ERROR", kBoxWarning}},
    {{"Error in GetAdapterDisplayMode.", "ERROR", kBoxWarning},
     {"Error in GetAdapterDisplayMode.", "ERROR", kBoxWarning}},
    {{"Couldn't create Direct3D device interface.", "Error", kBoxError},
     {"Nemozem vytvorit rozhranie pre kreslenie.\r\n"
      "Pravdepodobne zariadenie nepodporuje pozadovane rozlisenie a rezim.\r\n"
      "Creat IDirect3DDevice8 fail.",
      "ERROR", kBoxWarning}},
    {{"Couldn't initialize scene.", "ERROR", kBoxWarning},
     {"Chyba pri vytvarani sceny.", "ERROR", kBoxWarning}},
    {{"Error: hWnd.", "ERROR", kBoxInformation},
     {"Chyba: hWnd.", "ERROR", kBoxInformation}},
    {{"Couldn't unregister window class", "ERROR", kBoxInformation},
     {"Nejde odregistrovat okno.", "ERROR", kBoxInformation}},
};

// Checks the count (8 + 1 = 9 rows), not the order; an id added after MSG_UNREGISTER_CLASS must
// replace it here.
static_assert(sizeof(kMessages) / sizeof(kMessages[0]) == MSG_UNREGISTER_CLASS + 1,
              "one entry per message");

}  // namespace

const MessageText& LookupMessage(MessageId id, int32_t language) {
  // No range check: `id` must be one of the enumerators.
  const Message& message = kMessages[id];
  // Any value but Slovak (0) gives English. The reference points into the static table, so it
  // stays valid.
  return language == Slovak ? message.slovak : message.english;
}
