#include "platform/sdl/nearest_scaler.h"

#include <algorithm>
#include <cstring>

namespace sdl {
namespace {

// The source index of each of `count` target indices, as SDL steps: from half a
// step, in 16.16 fixed point. A place of no pixels has none.
void MakeTable(uint32_t sourceSize, int count, std::vector<uint32_t>* table) {
  table->resize(size_t(std::max(count, 0)));
  if (table->empty()) return;
  const uint64_t step = (uint64_t(sourceSize) << 16) / uint64_t(count);
  for (size_t i = 0; i < table->size(); ++i) (*table)[i] = uint32_t((step / 2 + i * step) >> 16);
}

// The target indices [first, last) whose source index lies in [from, to).
std::pair<int, int> Span(const std::vector<uint32_t>& table, uint32_t from, uint32_t to) {
  const auto first = std::lower_bound(table.begin(), table.end(), from);
  const auto last = std::lower_bound(first, table.end(), to);
  return {int(first - table.begin()), int(last - table.begin())};
}

// A row that shows the same source row as the one above it is a copy of that one.
template <class Pixel, class Convert>
void DrawRows(const uint32_t* pixels, uint32_t pitch, SDL_Surface* target, const SDL_Rect& part,
              const SDL_Rect& place, const std::vector<uint32_t>& columns,
              const std::vector<uint32_t>& rows, Convert convert) {
  const uint32_t* columnOf = columns.data() + (part.x - place.x);
  const Pixel* above = nullptr;
  for (int y = part.y; y < part.y + part.h; ++y) {
    const uint32_t sourceRow = rows[size_t(y - place.y)];
    auto* row = reinterpret_cast<Pixel*>(static_cast<uint8_t*>(target->pixels) +
                                         size_t(y) * size_t(target->pitch)) +
                part.x;
    if (above != nullptr && rows[size_t(y - 1 - place.y)] == sourceRow) {
      std::memcpy(row, above, size_t(part.w) * sizeof(Pixel));
    } else {
      const uint32_t* source = pixels + size_t(sourceRow) * pitch;
      for (int x = 0; x < part.w; ++x) row[x] = Pixel(convert(source[columnOf[x]]));
    }
    above = row;
  }
}

}  // namespace

void NearestScaler::Lay(uint32_t width, uint32_t height, const SDL_Rect& place) {
  if (width == width_ && height == height_ && SDL_RectEquals(&place, &place_)) return;
  width_ = width;
  height_ = height;
  place_ = place;
  MakeTable(width, place.w, &columns_);
  MakeTable(height, place.h, &rows_);
}

SDL_Rect NearestScaler::TargetOf(const screen::Rect& change) const {
  const auto [left, right] = Span(columns_, change.left, change.right);
  const auto [top, bottom] = Span(rows_, change.top, change.bottom);
  return {place_.x + left, place_.y + top, right - left, bottom - top};
}

bool NearestScaler::Draw(const uint32_t* pixels, uint32_t pitch, SDL_Surface* target,
                         const SDL_Rect& part) const {
  const SDL_PixelFormat& format = *target->format;
  if (format.format == SDL_PIXELFORMAT_RGB888) {
    if (uint32_t(place_.w) == width_) {  // not scaled across: whole runs of a row
      for (int y = part.y; y < part.y + part.h; ++y) {
        std::memcpy(static_cast<uint8_t*>(target->pixels) + size_t(y) * size_t(target->pitch) +
                        size_t(part.x) * 4,
                    pixels + size_t(rows_[size_t(y - place_.y)]) * pitch + (part.x - place_.x),
                    size_t(part.w) * 4);
      }
      return true;
    }
    DrawRows<uint32_t>(pixels, pitch, target, part, place_, columns_, rows_,
                       [](uint32_t pixel) { return pixel; });
    return true;
  }
  if (format.format == SDL_PIXELFORMAT_ARGB2101010) {
    // As SDL widens a channel to 10 bits: a dark one stays 0, any other gains two
    // set bits; opaque.
    const auto widen = [](uint32_t channel) { return channel != 0 ? channel << 2 | 3 : 0; };
    DrawRows<uint32_t>(pixels, pitch, target, part, place_, columns_, rows_, [&](uint32_t pixel) {
      return 0xC0000000u | widen(pixel >> 16 & 0xFF) << 20 | widen(pixel >> 8 & 0xFF) << 10 |
             widen(pixel & 0xFF);
    });
    return true;
  }
  if (SDL_ISPIXELFORMAT_INDEXED(format.format) ||
      (format.BytesPerPixel != 2 && format.BytesPerPixel != 4)) {
    SDL_SetError("cannot draw into pixel format %s", SDL_GetPixelFormatName(format.format));
    return false;
  }
  const auto map = [&format](uint32_t pixel) {
    const uint32_t red = pixel >> 16 & 0xFF, green = pixel >> 8 & 0xFF, blue = pixel & 0xFF;
    return (red >> format.Rloss) << format.Rshift | (green >> format.Gloss) << format.Gshift |
           (blue >> format.Bloss) << format.Bshift | format.Amask;
  };
  if (format.BytesPerPixel == 2) {
    DrawRows<uint16_t>(pixels, pitch, target, part, place_, columns_, rows_, map);
  } else {
    DrawRows<uint32_t>(pixels, pitch, target, part, place_, columns_, rows_, map);
  }
  return true;
}

}  // namespace sdl
