// The frame library: frame definitions with their papers, fields and naming settings.
#pragma once

class TK_Library {};
