#pragma once

// PDF versions are written as ten times the major number plus the minor one; 0 stands for none.

inline constexpr int kPdfVersion10 = 10;
inline constexpr int kPdfVersion15 = 15;
inline constexpr int kPdfVersion17 = 17;
inline constexpr int kPdfVersion20 = 20;
