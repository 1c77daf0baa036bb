#pragma once

#include <string_view>

class CQX_DIBitmap;
class VUZE_Document;

// A picture at one end of the banner, and the address that it and its line's blue word open.
struct BannerLink {
  const CQX_DIBitmap& picture;
  std::string_view address;
};

// Draws the notice that the document is protected across the top of its first page.
[[nodiscard]] bool BuildBannerPage(VUZE_Document& document, const BannerLink& download, const BannerLink& website);
