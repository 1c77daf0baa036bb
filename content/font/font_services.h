#pragma once

#include "graphics/graphics_engine.h"

// The argument of CQX_GraphicsEngine::Create that gives the engine its face manager, glyph caches and system fonts.
const FontServices& GetFontServices();
