// TOLERANCE: a feature control frame drawn from its text: one row of boxes per line, one box per field
// (the characteristic's symbol, the tolerances, the datums), the GDT font's symbols through the text path
// where the text font has them and in strokes where it does not.
#pragma once

#include <string>
#include <vector>

#include "gcad/db/gcdb_entity.h"
#include "gcad/db/gcdb_text_faces.h"

class GcDbFcf : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbFcf);
  // One field of a row: runs of text and symbols of the GDT font, in order.
  struct Piece {
    std::wstring text;
    wchar_t symbol = 0;  // the symbol's character; the piece is text when 0
  };
  using Field = std::vector<Piece>;
  // The rows ("^J" between them) and their fields ("%%v" between them) of the text, empty fields included.
  std::vector<std::vector<Field>> Rows() const;
  const std::wstring& Text() const { return text_; }
  GcGePoint3d Location() const { return location_; }

  Gcad::ErrorStatus getGeomExtents(GcDbExtents& extents) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& matrix) override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  std::wstring dxfRecordName() const override { return L"TOLERANCE"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Fcf_Fields;
  struct Box {
    double left = 0, right = 0, top = 0;  // along the frame's x axis from the insertion, and up from it
    std::size_t row = 0, field = 0;
    double content = 0;  // the width of what it holds
  };
  struct Frame {
    std::vector<std::vector<Field>> rows;
    std::vector<Box> boxes;
    double text_height = 0, row_height = 0;
    gcdb_text::Font font;     // the text style's, which measured the boxes
    double width_factor = 1;  // the text style's
  };
  // Where each non-empty field's box lies: the insertion is the left end of the first row's middle.
  Frame Lay_Out(double textHeight, const std::wstring& styleName) const;
  void Axes(GcGeVector3d& x, GcGeVector3d& y) const;
  std::wstring style_;
  GcGePoint3d location_;
  std::wstring text_;
  // A record without its direction (11) runs along its plane's x axis.
  GcGeVector3d normal_{0, 0, 1}, direction_;
};
