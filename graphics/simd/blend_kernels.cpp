// The blend functions of ISO 32000-1, 11.3.5. Both sides of a condition are computed, and each lane takes its own.

#include "graphics/simd/blend_kernels.h"

#include "graphics/composite/blend.h"

namespace simd {
namespace {

Lanes QxHalSIMDBlendNormal(Lanes s, Lanes) {
  return s;
}

Lanes QxHalSIMDBlendMultiply(Lanes s, Lanes b) {
  return Scale(s, b);
}

Lanes QxHalSIMDBlendScreen(Lanes s, Lanes b) {
  return QxHalSIMDAlphaUnion(s, b);
}

// The split at 128 keeps the doubled operand within a byte: 2 * 127 is 254, and 2 * 128 - 255 is
// 1. In the arm that is not taken it leaves that range, but there the lane is dropped.
Lanes QxHalSIMDBlendHardLight(Lanes s, Lanes b) {
  return s < 128 ? QxHalSIMDBlendMultiply(2 * s, b) : QxHalSIMDBlendScreen(2 * s - 255, b);
}

Lanes QxHalSIMDBlendOverlay(Lanes s, Lanes b) {
  return QxHalSIMDBlendHardLight(b, s);
}

Lanes QxHalSIMDBlendDarken(Lanes s, Lanes b) {
  return Min(s, b);
}

Lanes QxHalSIMDBlendLighten(Lanes s, Lanes b) {
  return Max(s, b);
}

// With s 204 and b 20 this is 5100 / 51 = 100. With b 100 the quotient would be 500, so the cap of
// 255 applies.
Lanes QxHalSIMDBlendColorDodge(Lanes s, Lanes b) {
  return Min(QxHalSIMDDivLanes(255 * b, 255 - s), SameLanes(255));
}

// Burn is dodge on inverted operands: s 51 and b 235 become 204 and 20, dodge gives 100, and the
// result is 155.
Lanes QxHalSIMDBlendColorBurn(Lanes s, Lanes b) {
  return 255 - QxHalSIMDBlendColorDodge(255 - s, 255 - b);
}

// Each lane indexes the table unchecked, so it must hold a plain component. The caller passes the
// backdrop.
Lanes QxHalSIMDSoftLightLookup(Lanes a) {
  constexpr const uint8_t* kTable = QxSoftLightTable.data();
  return Lanes{kTable[a[0]], kTable[a[1]], kTable[a[2]], kTable[a[3]],
               kTable[a[4]], kTable[a[5]], kTable[a[6]], kTable[a[7]]};
}

Lanes QxHalSIMDBlendSoftLight(Lanes s, Lanes b) {
  // For s 115 and b 51 the term is 25 * 10404 / 65025 = 4, which leaves 47.
  const Lanes darker = b - QxHalSIMDMulDiv255x255(255 - 2 * s, b * (255 - b));
  const Lanes lighter = b + Scale(QxHalSIMDSoftLightLookup(b) - b, 2 * s - 255);
  return s < 128 ? darker : lighter;
}

Lanes QxHalSIMDBlendDifference(Lanes s, Lanes b) {
  return Max(s, b) - Min(s, b);
}

// Dividing by 127.5 takes in the factor two of s + b - 2 * s * b / 255: s 255 and b 100 give 355 -
// 200 = 155.
Lanes QxHalSIMDBlendExclusion(Lanes s, Lanes b) {
  return s + b - QxHalSIMDDivLanesByFloat(s * b, 255.0f / 2);
}

Lanes Least(const ColorLanes& color) {
  return Min(Min(color.blue, color.green), color.red);
}

Lanes Greatest(const ColorLanes& color) {
  return Max(Max(color.blue, color.green), color.red);
}

Lanes Lum(const ColorLanes& color) {
  return QxHalSIMDGray(color.blue, color.green, color.red);
}

Lanes QxHalSIMDSat(const ColorLanes& color) {
  return Greatest(color) - Least(color);
}

// Maps the least component to 0 and the greatest to `saturation`: 50, 100 and 150 at saturation 60
// become 0, 30 and 60.
ColorLanes QxHalSIMDSetSat(const ColorLanes& color, Lanes saturation) {
  const Lanes least = Least(color);
  const Lanes range = QxHalSIMDSat(color);
  const auto stretch = [&](Lanes value) { return QxHalSIMDDivLanes((value - least) * saturation, range); };
  return {stretch(color.blue), stretch(color.green), stretch(color.red)};
}

// The colour whose components lie as far from `to` as those of `color` lie from `from`, or proportionally nearer where
// one would leave the range. That cannot happen at both ends at once.
ColorLanes QxHalSIMDClipColor(const ColorLanes& color, Lanes from, Lanes to) {
  const Lanes below = from - Least(color);
  const Lanes above = Greatest(color) - from;
  const Lanes one = SameLanes(1);
  // Where nothing leaves the range, room and reach are both 1 and distances stay as they are.
  // Otherwise reach is greater than a room of at least 0, so no lane divides by 0. Moving 0, 100
  // and 200 from 100 to 50 gives room 50 and reach 100, and so 0, 50 and 100.
  const Lanes room = below > to ? to : above > 255 - to ? 255 - to : one;
  const Lanes reach = below > to ? below : above > 255 - to ? above : one;
  const auto move = [&](Lanes value) {
    const Lanes distance = QxHalSIMDDivLanes(QxHalSIMDBlendDifference(value, from) * room, reach);
    return value < from ? to - distance : to + distance;
  };
  return {move(color.blue), move(color.green), move(color.red)};
}

ColorLanes QxHalSIMDSetLum(const ColorLanes& color, Lanes luminosity) {
  return QxHalSIMDClipColor(color, Lum(color), luminosity);
}

// Saturation goes first because setting it shifts the luminosity, which the outer step then puts
// right.
ColorLanes QxHalSIMDBlendHue(const ColorLanes& source, const ColorLanes& backdrop) {
  return QxHalSIMDSetLum(QxHalSIMDSetSat(source, QxHalSIMDSat(backdrop)), Lum(backdrop));
}

ColorLanes QxHalSIMDBlendSaturation(const ColorLanes& source, const ColorLanes& backdrop) {
  return QxHalSIMDSetLum(QxHalSIMDSetSat(backdrop, QxHalSIMDSat(source)), Lum(backdrop));
}

ColorLanes QxHalSIMDBlendColor(const ColorLanes& source, const ColorLanes& backdrop) {
  return QxHalSIMDSetLum(source, Lum(backdrop));
}

ColorLanes QxHalSIMDBlendLuminosity(const ColorLanes& source, const ColorLanes& backdrop) {
  return QxHalSIMDBlendColor(backdrop, source);
}

// A gray has no hue or saturation to give, so in the modes that take their luminosity from the
// backdrop a gray result is the backdrop itself.
Lanes KeepBackdrop(Lanes, Lanes b) {
  return b;
}

template <Lanes (*kBlend)(Lanes, Lanes)>
Bytes OnBytes(Bytes source, Bytes backdrop) {
  return Widened<kBlend>(source, backdrop);
}

// BlendKernelOf finds a row by its position, so the rows must stay in the order of the mode codes.
constexpr BlendKernel QxHalSIMDBlendTable[] = {
    {OnBytes<QxHalSIMDBlendNormal>},
    {OnBytes<QxHalSIMDBlendMultiply>},
    {OnBytes<QxHalSIMDBlendScreen>},
    {OnBytes<QxHalSIMDBlendOverlay>},
    {OnBytes<QxHalSIMDBlendDarken>},
    {OnBytes<QxHalSIMDBlendLighten>},
    {OnBytes<QxHalSIMDBlendColorDodge>},
    {OnBytes<QxHalSIMDBlendColorBurn>},
    {OnBytes<QxHalSIMDBlendHardLight>},
    {OnBytes<QxHalSIMDBlendSoftLight>},
    {OnBytes<QxHalSIMDBlendDifference>},
    {OnBytes<QxHalSIMDBlendExclusion>},
    {OnBytes<KeepBackdrop>, QxHalSIMDBlendHue},
    {OnBytes<KeepBackdrop>, QxHalSIMDBlendSaturation},
    {OnBytes<KeepBackdrop>, QxHalSIMDBlendColor},
    {OnBytes<QxHalSIMDBlendNormal>, QxHalSIMDBlendLuminosity},
};

}  // namespace

const BlendKernel& BlendKernelOf(QxBlendMode mode) {
  // Exclusion is row 11 and Hue is row 12, so any codes between the two are subtracted from Hue
  // onwards. kNoBlendMode, which is -1, has no row.
  constexpr int kUnusedCodes = static_cast<int>(QxBlendMode::Hue) - static_cast<int>(QxBlendMode::Exclusion) - 1;
  return QxHalSIMDBlendTable[static_cast<int>(mode) - (mode < QxBlendMode::Hue ? 0 : kUnusedCodes)];
}

}  // namespace simd
