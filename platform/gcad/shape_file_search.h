// Shape files as the host finds them for linetypes and SHAPE entities: the file a style names, by its own
// path, else in each folder of the support path and then in the program's folder, read once and kept while
// the file stays as it was.
#pragma once

#include <memory>
#include <string>

#include "gcad/shx_shape_file.h"

namespace gcad_host {

// The shape file a style's file name ("ltypeshp.shx", "ltypeshp", a full path) stands for; null with `error`
// saying why when it is found nowhere or cannot be read as a shape file.
std::shared_ptr<const Shx_Shape_File> Find_Shape_File(const std::wstring& name, std::string& error);

}  // namespace gcad_host
