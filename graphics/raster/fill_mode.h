#pragma once

#include <cstdint>

// A fill mode is a fill rule in the low two bits, and flags. Rule 0 fills nothing; rule 3 acts as even-odd.
inline constexpr uint32_t kFillRuleMask = 0x3;
inline constexpr uint32_t kFillEvenOdd = 1;
inline constexpr uint32_t kFillNonZero = 2;
// Every touched pixel gets the colour's whole alpha, on the formats that allow it.
inline constexpr uint32_t kFillFullCover = 0x4;
inline constexpr uint32_t kFillNoRectShortcut = 0x8;
// Fill and stroke are one object: no hairlines, and a translucent stroke is drawn through an off-screen bitmap.
inline constexpr uint32_t kFillWithStroke = 0x10;
// The parts of a fill that enclose no area are not drawn as hairlines.
inline constexpr uint32_t kFillNoHairlines = 0x80;
inline constexpr uint32_t kFillStrokeInDeviceSpace = 0x100;
// Coverage is all or nothing.
inline constexpr uint32_t kFillNoSmoothing = 0x200;
inline constexpr uint32_t kFillNeverOffScreen = 0x400;
