// Storing a screenshot under the lowest free name screen000.bmp to screen998.bmp in
// the working directory, without ever touching a file that is already there.
#pragma once

#include <cstddef>
#include <cstdint>

// Finds the first name of the series that nothing holds (no file, folder or link,
// readable or not), writes `size` bytes into a file of its own and gives it that
// name, or the next free one should another process take it meanwhile: a name
// appears only with its whole file. Where the file system allows, the file has no
// name at all until then; elsewhere it has a temporary one, which the signals that
// end a program (SIGTERM, SIGINT, SIGHUP) remove. False, with no file left behind,
// when the folder refuses new files or a write fails; when all 999 names are taken,
// nothing is written at all.
bool WriteScreenshotFile(const uint8_t* bytes, size_t size);
