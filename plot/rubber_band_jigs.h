// Drag jigs of picks in the drawing: a rubber-band rectangle from a fixed corner (range picks of frame
// definitions) and the catalogue table's grid (its insertion point). Neither shape enters the drawing.
#pragma once

#include <memory>
#include <vector>

#include "gcad/db/gcdb_entities.h"
#include "gcad/ed/jig.h"
#include "gcad/ge/gcge.h"

class Temp_PlotRec2;

class Rec_TEMP : public GcEdJig {
 public:
  explicit Rec_TEMP(const GcGePoint3d& first);
  ~Rec_TEMP() override;

  // Drags from first; true with the second corner in second once a point was picked, second untouched else.
  static bool Run(const GcGePoint3d& first, GcGePoint3d& second);

  DragStatus sampler() override;
  bool update() override;
  GcDbEntity* entity() const override;

  const GcGePoint3d& First_Corner() const { return first_; }
  const GcGePoint3d& Second_Corner() const { return second_; }
  // Made when the drag starts.
  void Make_Rectangle();

 private:
  GcGePoint3d first_;
  GcGePoint3d second_{0, 0, 0};
  std::unique_ptr<GcDbPolyline> rectangle_;
};

class Rec_TEMP2 : public GcEdJig {
 public:
  Rec_TEMP2();
  ~Rec_TEMP2() override;

  // Drags the table's grid; true with the insertion point in point once one was picked. The width array is
  // consumed: it is empty when the call returns, whatever the outcome.
  static bool Run(GcGePoint3d& point, int rows, double row_height, std::vector<double>& widths);

  DragStatus sampler() override;
  bool update() override;
  GcDbEntity* entity() const override;

  GcGePoint3d Insertion_Point{0, 0, 0};
  int Row_Count = 10;
  double Row_Height = 1000.0;
  std::vector<double> Column_Widths;
  // Made when the drag starts, from the fields above.
  void Make_Preview();

 private:
  std::unique_ptr<Temp_PlotRec2> preview_;
};
