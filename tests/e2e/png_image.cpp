/*
 * Reads a PNG's pixels for tests; a failed read gives back an empty image.
 */
#include "e2e/png_image.h"

#include "support/page_picture.h"

namespace e2e {

Png_Image Load_Png(const std::string& path) {
  Png_Image image;
  if (!test_support::Read_Png_Pixels(path, image.width, image.height, image.pixels)) image = Png_Image();
  return image;
}

}  // namespace e2e
