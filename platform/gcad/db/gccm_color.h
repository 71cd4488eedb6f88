// The host's colour object: ByLayer, ByBlock, a palette index or a true colour, with the index the host
// reports for each (a true colour reports its nearest palette entry).
#pragma once

#include <cstdint>

#include "gcad/gcadstd.h"
#include "gcad/gccolor.h"

namespace GcCm {
enum ColorMethod : int { kByLayer = 0xC0, kByBlock = 0xC1, kByColor = 0xC2, kByACI = 0xC3 };
}  // namespace GcCm

class GcCmColor {
 public:
  GcCmColor() = default;
  GcCm::ColorMethod colorMethod() const { return method_; }
  bool isByLayer() const { return method_ == GcCm::kByLayer; }
  bool isByBlock() const { return method_ == GcCm::kByBlock; }
  bool isByColor() const { return method_ == GcCm::kByColor; }
  bool isByACI() const { return method_ == GcCm::kByACI; }
  // 256 ByLayer, 0 ByBlock, the index itself, or a true colour's nearest palette entry.
  Gc::UInt16 colorIndex() const {
    switch (method_) {
      case GcCm::kByLayer:
        return 256;
      case GcCm::kByBlock:
        return 0;
      case GcCm::kByColor:
        return static_cast<Gc::UInt16>(gcad_host::Nearest_Aci(rgb_));
      case GcCm::kByACI:
        break;
    }
    return index_;
  }
  // 256 makes it ByLayer and 0 ByBlock; 257 (by entity, as style files hold it) is kept as an index; above
  // that is refused.
  Gcad::ErrorStatus setColorIndex(Gc::UInt16 index) {
    if (index > 257) return Gcad::eInvalidInput;
    method_ = index == 256 ? GcCm::kByLayer : index == 0 ? GcCm::kByBlock : GcCm::kByACI;
    index_ = index;
    return Gcad::eOk;
  }
  Gcad::ErrorStatus setRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    method_ = GcCm::kByColor;
    rgb_ = static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(green) << 8 | blue;
    return Gcad::eOk;
  }
  // 0xRRGGBB of a true colour, else of the palette index (ByLayer and ByBlock give white).
  std::uint32_t Rgb() const { return isByColor() ? rgb_ : gcad_host::Aci_Colour(index_); }
  std::uint8_t red() const { return static_cast<std::uint8_t>(Rgb() >> 16 & 0xFF); }
  std::uint8_t green() const { return static_cast<std::uint8_t>(Rgb() >> 8 & 0xFF); }
  std::uint8_t blue() const { return static_cast<std::uint8_t>(Rgb() & 0xFF); }
  bool operator==(const GcCmColor& other) const {
    return method_ == other.method_ && (isByColor() ? rgb_ == other.rgb_ : index_ == other.index_);
  }
  bool operator!=(const GcCmColor& other) const { return !(*this == other); }

 private:
  GcCm::ColorMethod method_ = GcCm::kByBlock;
  Gc::UInt16 index_ = 0;
  std::uint32_t rgb_ = 0;
};
