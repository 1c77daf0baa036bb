#pragma once

#include "content/font/layout/variable_text.h"

// At size 10, every character is 5 wide and every line 10 high, with its baseline 8 below its top.
class FixedPitchProvider final : public IPDF_VariableText_Provider {
 public:
  int CharWidth(int, QxWChar, int) override { return 500; }
  int FontAscent(int) override { return 800; }
  int FontDescent(int) override { return -200; }
  int FontIndexForChar(QxWChar, int, int font_index) override { return font_index; }
  bool IsLatinLetter(QxWChar) override { return true; }
  int DefaultFontIndex() override { return 0; }
};

// A prepared multi-line text at size 10, on a plate whose top left corner is (100, 200).
class FixedPitchText : public VUZE_VariableText {
 public:
  explicit FixedPitchText(float width, float height = 100) {
    AttachProvider(&provider_);
    SetPlate({100, 100 + width, 200 - height, 200});
    SetFontSize(10);
    SetMultiLine(true);
    SetWordWrap(true);
    Prepare();
  }

  void Show(CQX_WideStringView text) {
    LoadText(text, 1);
    LayoutAll();
  }

 private:
  FixedPitchProvider provider_;
};
