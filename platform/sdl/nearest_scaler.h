// Nearest-neighbour scaling of a picture onto a place in a surface, part by part.
// Each target pixel takes the source pixel that SDL_BlitScaled gives it when it
// scales the whole picture (SDL steps through the source in 16.16 fixed point from
// half a step in), so scaling only the parts that changed leaves what scaling the
// whole would. SDL's own scaler, given a part, steps by the part's proportions and
// lands on other pixels.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/screen/screen.h"

namespace sdl {

class NearestScaler {
 public:
  // Lays a picture of width x height onto `place`; the tables are made anew only
  // when either changed.
  void Lay(uint32_t width, uint32_t height, const SDL_Rect& place);

  // The part of the place, in the target's coordinates, whose pixels come from the
  // picture's rectangle; empty when none do.
  SDL_Rect TargetOf(const screen::Rect& change) const;

  // Draws the part of the place (in the target's coordinates, inside it) from the
  // picture's 0x00RRGGBB pixels, `pitch` pixels a row. Into a target of the
  // picture's own format the pixels are copied; into any other RGB format of 2 or
  // 4 bytes a pixel they are made as SDL's blits make them. False for another
  // target format.
  bool Draw(const uint32_t* pixels, uint32_t pitch, SDL_Surface* target,
            const SDL_Rect& part) const;

 private:
  uint32_t width_ = 0, height_ = 0;
  SDL_Rect place_{};
  // For each column and row of the place, the picture's column or row it shows.
  std::vector<uint32_t> columns_, rows_;
};

}  // namespace sdl
