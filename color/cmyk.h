#pragma once

#include <cstdint>

// Converts device CMYK to sRGB without a profile, as a coated web offset press would print it.
void QxCmykToRgb(uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t& r, uint8_t& g, uint8_t& b);

// The same for components from 0 to 1; inks outside that range are clamped.
void QxCmykToRgbF(float c, float m, float y, float k, float& r, float& g, float& b);
