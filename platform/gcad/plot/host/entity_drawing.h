// What each entity kind draws through the world-draw context, for kinds that do not draw themselves yet.
#pragma once

#include <string>
#include <vector>

class GcDbEntity;
class GcGiWorldDraw;

namespace gcad_plot {

// Sets the entity's traits, then its geometry; a block reference draws its block's entities (and its
// attributes) inside a model transform, each through this same function.
void Draw_Entity(const GcDbEntity* entity, GcGiWorldDraw* context);

// A text's characters as they plot: "%%c", "%%d", "%%p" and "%%%" become their symbols.
std::wstring Plain_Text(const std::wstring& text);
// An MText's lines without its format codes.
std::vector<std::wstring> Mtext_Lines(const std::wstring& contents);

}  // namespace gcad_plot
