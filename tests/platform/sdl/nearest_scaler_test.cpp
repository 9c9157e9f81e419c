// The scaler against SDL_BlitScaled, which drew every scaled picture before it: the
// whole picture comes out as SDL's does, and drawing only the parts that changed
// leaves what drawing the whole changed picture leaves.
#include "platform/sdl/nearest_scaler.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// One scaling to try: the picture is stretched to fill `place`, which lies within a target that
// may be larger and so has a border to be left alone.
struct Case {
  uint32_t width, height;  // the picture's
  SDL_Rect place;
  int targetWidth, targetHeight;
};

// Same size, full-screen scalings of 800 x 600, a stretched window, shrinking, and
// factors that leave uneven steps.
const Case kCases[] = {
    {64, 48, {0, 0, 64, 48}, 64, 48},          {80, 60, {30, 0, 144, 108}, 204, 108},
    {80, 60, {0, 5, 288, 216}, 288, 226},      {40, 30, {0, 0, 100, 70}, 100, 70},
    {90, 70, {3, 2, 41, 33}, 50, 40},          {61, 37, {1, 1, 173, 97}, 180, 100},
    {800, 600, {240, 0, 1440, 1080}, 1920, 1080},
};

// Raw bytes are compared, so in the two ARGB layouts the alpha bits have to agree with SDL's as
// well as the colours.
const Uint32 kFormats[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGB565,
                           SDL_PIXELFORMAT_RGB555, SDL_PIXELFORMAT_ARGB8888,
                           SDL_PIXELFORMAT_ARGB2101010};

// Pixels of a picture with a padding pixel at the end of each row.
std::vector<uint32_t> RandomPicture(const Case& c, std::mt19937* random) {
  // The padding pixels are random too, so taking the row length for the width instead of width + 1
  // would shift every later row and show.
  std::vector<uint32_t> pixels(size_t(c.width + 1) * c.height);
  for (uint32_t& pixel : pixels) pixel = (*random)() & 0xFFFFFF;
  return pixels;
}

// Owns its surface for the length of a scope. It starts in one known colour, so anything drawn
// outside the place differs from the expected bytes.
struct Target {
  SDL_Surface* surface;
  explicit Target(int width, int height, Uint32 format)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format)) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x12, 0x34, 0x56));
  }
  ~Target() { SDL_FreeSurface(surface); }
  // Returns a copy, which outlives the surface, and takes in whole rows by pitch, including any
  // padding after the pixels.
  std::vector<uint8_t> Bytes() const {
    const auto* bytes = static_cast<const uint8_t*>(surface->pixels);
    return {bytes, bytes + size_t(surface->pitch) * size_t(surface->h)};
  }
};

// What SDL_BlitScaled makes of the whole picture.
std::vector<uint8_t> SdlScaled(const Case& c, const std::vector<uint32_t>& pixels, Uint32 format) {
  Target target(c.targetWidth, c.targetHeight, format);
  // The surface only borrows the vector's pixels, so freeing it leaves them alone. The cast is
  // there because SDL takes a non-const pointer, though a blit only reads its source.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(pixels.data()), int(c.width), int(c.height), 32,
      int((c.width + 1) * 4), SDL_PIXELFORMAT_RGB888);
  // SDL_BlitScaled writes the clipped rectangle back through this pointer, so it gets a copy and
  // the case stays unchanged.
  SDL_Rect place = c.place;
  EXPECT_EQ(SDL_BlitScaled(source, nullptr, target.surface, &place), 0) << SDL_GetError();
  SDL_FreeSurface(source);
  return target.Bytes();
}

TEST(NearestScaler, DrawsTheWholePictureAsSdlBlitScaledDoes) {
  // A fixed seed gives the same pictures on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (const Case& c : kCases) {
    const std::vector<uint32_t> pixels = RandomPicture(c, &random);
    for (Uint32 format : kFormats) {
      SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " onto " << c.place.w
                                      << " x " << c.place.h << ", "
                                      << SDL_GetPixelFormatName(format));
      Target target(c.targetWidth, c.targetHeight, format);
      sdl::NearestScaler scaler;
      // Lay sets the sizes and the place that Draw and TargetOf then work from, so it has to come
      // first.
      scaler.Lay(c.width, c.height, c.place);
      ASSERT_TRUE(scaler.Draw(pixels.data(), c.width + 1, target.surface, c.place));
      // Compared inside EXPECT_TRUE, so a failure does not print the buffers, which reach 1920 *
      // 1080 * 4 bytes each.
      EXPECT_TRUE(target.Bytes() == SdlScaled(c, pixels, format));
    }
  }
}

TEST(NearestScaler, DrawingTheChangedPartsLeavesWhatDrawingTheWholeLeaves) {
  std::mt19937 random(11);
  for (const Case& c : kCases) {
    for (Uint32 format :
         {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_ARGB2101010}) {
      for (int round = 0; round < 20; ++round) {
        std::vector<uint32_t> pixels = RandomPicture(c, &random);
        Target target(c.targetWidth, c.targetHeight, format);
        sdl::NearestScaler scaler;
        scaler.Lay(c.width, c.height, c.place);
        // Puts the old picture on the target first. If a part drawn later were too small, old
        // pixels would remain at its edges and the comparison would fail.
        ASSERT_TRUE(scaler.Draw(pixels.data(), c.width + 1, target.surface, c.place));

        // A few random rectangles change, one of them perhaps a single pixel.
        std::vector<screen::Rect> changes(1 + random() % 4);
        for (screen::Rect& change : changes) {
          change.left = random() % c.width;
          change.top = random() % c.height;
          // Right and bottom are exclusive and stay within the picture: with a width of 64 and
          // left at 60, right is between 61 and 64, so a change is never empty.
          change.right = change.left + 1 + random() % (c.width - change.left);
          change.bottom = change.top + 1 + random() % (c.height - change.top);
          for (uint32_t y = change.top; y < change.bottom; ++y) {
            for (uint32_t x = change.left; x < change.right; ++x) {
              pixels[size_t(y) * (c.width + 1) + x] = random() & 0xFFFFFF;
            }
          }
        }
        // All changes are made before any is drawn, so rectangles that overlap just draw the same
        // final pixels twice.
        for (const screen::Rect& change : changes) {
          const SDL_Rect part = scaler.TargetOf(change);
          // When the picture shrinks, as from 90 columns to 41, a changed pixel may have no target
          // pixel of its own; Draw must still return true.
          ASSERT_TRUE(scaler.Draw(pixels.data(), c.width + 1, target.surface, part));
        }
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " onto " << c.place.w
                                        << " x " << c.place.h << ", "
                                        << SDL_GetPixelFormatName(format) << ", round " << round);
        ASSERT_TRUE(target.Bytes() == SdlScaled(c, pixels, format));
      }
    }
  }
}

TEST(NearestScaler, RefusesATargetFormatItCannotMake) {
  const uint32_t pixel = 0xFFFFFF;
  // Three bytes a pixel, unlike the 2- and 4-byte formats above; Draw must report false rather
  // than draw.
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 24, SDL_PIXELFORMAT_RGB24);
  sdl::NearestScaler scaler;
  scaler.Lay(1, 1, {0, 0, 2, 2});
  EXPECT_FALSE(scaler.Draw(&pixel, 1, target, {0, 0, 2, 2}));
  SDL_FreeSurface(target);
}

}  // namespace
