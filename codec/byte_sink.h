#pragma once

#include <cstdint>
#include <functional>
#include <span>

// Takes an encoder's output block by block, and answers false to abandon it.
using ByteSink = std::function<bool(std::span<const uint8_t>)>;
