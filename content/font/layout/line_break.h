#pragma once

#include "core/text/wide_char.h"

// Where the lines of a form field may break.

bool PVT_IsSpace(QxWChar character);
// A line may always break before an opening bracket, and never after one.
bool PVT_IsOpenPunct(QxWChar character);
// For all other places.
bool PVT_CanBreakBetween(QxWChar previous, QxWChar current);
