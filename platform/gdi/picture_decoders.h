// The decoders of the picture formats behind Decode_Picture_File, and what they share: the bytes they read from
// and the step that sizes what they decode. Shared by the files of the GDI library only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gdi/picture_decoding.h"

namespace gdi {

// The bytes of a picture: a file read as it is decoded, or bytes in memory.
class Picture_Source {
 public:
  virtual ~Picture_Source() = default;
  // Up to size bytes from the current place; fewer only at the end.
  virtual std::size_t Read(void* out, std::size_t size) = 0;
  [[nodiscard]] virtual bool Seek(std::uint64_t offset) = 0;
  virtual std::uint64_t Size() const = 0;
};

class Picture_Reducer;

// A picture of that format not decoded yet: damaged until its decoder finishes it with the reducer's pixels.
Decoded_Picture Unfinished(Picture_Format format);
void Finish(Decoded_Picture& picture, Picture_Reducer& reducer);

// Sets the picture's size as its header gives it and, when the limits allow it, the part and the pixels to decode
// for the request; false (status Too_Many_Pixels or Damaged) when it is not to be decoded.
[[nodiscard]] bool Plan_Picture(Decoded_Picture& picture, int file_width, int file_height,
                                const Picture_Request& request);

// Each reads its format from the source's start and plans the picture once its header is read.
Decoded_Picture Decode_Png(Picture_Source& source, const Picture_Request& request);
Decoded_Picture Decode_Jpeg(Picture_Source& source, const Picture_Request& request);
// A device-independent bitmap starting at offset at: what follows a .bmp file's header, or an icon's entry, whose
// height counts its mask below the picture.
Decoded_Picture Decode_Dib(Picture_Source& source, std::uint64_t at, bool icon, const Picture_Request& request);

// An icon's entry that is a bitmap, in memory.
Decoded_Picture Decode_Icon_Dib(const unsigned char* data, std::size_t size);

}  // namespace gdi
