// What an entity draws on a plot: its own world draw, for every kind.
#pragma once

class GcDbEntity;
class GcGiWorldDraw;

namespace gcad_plot {

// Visible entities draw themselves through the context (traits first, then geometry); a block reference draws
// its block's entities and its attributes inside a model transform.
void Draw_Entity(const GcDbEntity* entity, GcGiWorldDraw* context);

}  // namespace gcad_plot
