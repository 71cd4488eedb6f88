// Registration of the plug-in's own entity classes with the host's class tree.
#pragma once

#include "foundations/command_group.h"
#include "gcad/rx/gcrx_object.h"

// Registers the class under the parent "AcDbEntity", drawing version 33, maintenance version 155, proxy
// flags 3071, its own name as DXF name and the command group as application. A module that registered the
// class keeps its descriptor; another descriptor of that name is fatal ("Class mismatch").
GcRxClass* Register_Entity_Class(GcRxClass*& held, const wchar_t* name, GcRxConstructor make);
