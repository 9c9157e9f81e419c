// Storing a screenshot under the lowest free name screen000.bmp to screen998.bmp in
// the working directory, without ever touching a file that is already there.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes `size` bytes into a file of its own, then gives it the first name of the
// series that nothing holds (no file, folder or link, readable or not): a name
// appears only with its whole file. False, with no file left behind, when all 999
// names are taken, the folder refuses new files or a write fails.
bool WriteScreenshotFile(const uint8_t* bytes, size_t size);
