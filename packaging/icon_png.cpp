// Writes one picture of an ICO file as a PNG file, for the desktop's icon theme:
//   icon_png ICO SIZE PNG
// The PNG is RGBA and left uncompressed (stored deflate blocks): the icons are tiny,
// and the standard library is all it takes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sdl/icon_image.h"

namespace {

// Works bit by bit, without a table. The inversions at both ends let a previous result be passed
// as `crc` to continue over more bytes.
uint32_t Crc32(const uint8_t* bytes, size_t size, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    // The mask is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// Most significant byte first, as PNG and the zlib checksum need: 800 becomes 00 00 03 20.
void Put32(std::vector<uint8_t>* out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(uint8_t(value >> shift));
}

// The length counts the data alone, while the checksum covers the type and the data, hence the
// joined copy.
void PutChunk(std::vector<uint8_t>* out, const char type[4], const std::vector<uint8_t>& data) {
  Put32(out, uint32_t(data.size()));
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  out->insert(out->end(), typed.begin(), typed.end());
  Put32(out, Crc32(typed.data(), typed.size()));
}

// A zlib stream of stored blocks, at most 65535 bytes each.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> out = {0x78, 0x01};
  size_t at = 0;
  // The body runs once even for empty input, since the stream needs a final block. 70000 bytes
  // give a block of 65535 marked 0, then one of 4465 marked 1.
  do {
    const size_t size = std::min<size_t>(raw.size() - at, 65535);
    out.push_back(at + size == raw.size() ? 1 : 0);
    // Block lengths go low byte first, followed by their complement, unlike the big-endian
    // checksum at the end.
    out.push_back(uint8_t(size));
    out.push_back(uint8_t(size >> 8));
    out.push_back(uint8_t(~size));
    out.push_back(uint8_t(~size >> 8));
    out.insert(out.end(), raw.begin() + long(at), raw.begin() + long(at + size));
    at += size;
  } while (at < raw.size());
  // The Adler-32 checksum of the uncompressed bytes. A single byte 97 makes both sums 98, stored
  // as 00 62 00 62.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  Put32(&out, b << 16 | a);
  return out;
}

std::vector<uint8_t> Png(const sdl::IconImage& image) {
  std::vector<uint8_t> rows;
  for (int y = 0; y < image.height; ++y) {
    rows.push_back(0);  // no filter
    for (int x = 0; x < image.width; ++x) {
      const uint32_t argb = image.pixels[size_t(y * image.width + x)];
      // Reorders ARGB to the RGBA bytes of the file: 0xFF102030 becomes 10 20 30 FF.
      for (int shift : {16, 8, 0, 24}) rows.push_back(uint8_t(argb >> shift));
    }
  }
  std::vector<uint8_t> header;
  Put32(&header, uint32_t(image.width));
  Put32(&header, uint32_t(image.height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits a channel, RGBA
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(&png, "IHDR", header);
  PutChunk(&png, "IDAT", StoredZlib(rows));
  PutChunk(&png, "IEND", {});
  return png;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: icon_png ICO SIZE PNG\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> ico((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  sdl::IconImage image;
  if (!sdl::DecodeIcon(ico.data(), ico.size(), std::atoi(argv[2]), &image)) {
    std::fprintf(stderr, "icon_png: %s has no %s-pixel picture\n", argv[1], argv[2]);
    return 1;
  }
  const std::vector<uint8_t> png = Png(image);
  std::ofstream out(argv[3], std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  // An output file that could not be opened leaves the stream failed through the write, so that
  // too ends with 1.
  return out.good() ? 0 : 1;
}
