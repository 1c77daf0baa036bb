#pragma once

#include <optional>

#include "content/page/generator/nesting_writer.h"

class VUZE_FormObject;
class VUZE_FormXObject;
class VUZE_ImageObject;
class VUZE_PathObject;
class VUZE_ShadingObject;

namespace content {

// Writes the objects of one holder in their order, each with the changes of state that it needs.
class ObjectWriter {
 public:
  explicit ObjectWriter(Output& out) : out_(out) {}

  // One of these comes first.
  void BeginPage() { states_.ResetToPageDefaults(); }
  void BeginForm(const VUZE_FormXObject& form);
  void WriteObject(const VUZE_GraphicsObject& object);
  void End();

 private:
  bool NeedsOwnLevel(const VUZE_GraphicsObject& object) const;
  bool SharesOwnLevel(const VUZE_GraphicsObject& object) const;
  void CloseOwnLevel();
  void BeginClippingBlock(const VUZE_TextObject& first);
  void WriteByKind(const VUZE_GraphicsObject& object);
  static const VUZE_PathObject* MutoolReadingAfter(const VUZE_PathObject& poppler);
  void WritePathObject(const VUZE_PathObject& object);
  void WriteImageObject(const VUZE_ImageObject& object);
  void WriteShadingObject(const VUZE_ShadingObject& object);
  void WriteFormObject(const VUZE_FormObject& object);
  void WriteFormInTextBlock(const VUZE_FormObject& object);
  bool WritesInClippingBlock(const VUZE_GraphicsObject& object);
  bool BeginClippingBlockAt(const VUZE_GraphicsObject& drawing);
  // The Tm and adjustment that take mutool to the place that the form is drawn from.
  static CQX_ByteTextBuffer MutoolPlace(const VUZE_FormObject& object);
  void WriteBlockPlace(const VUZE_FormObject& object);
  void WritePaintStates(const VUZE_GraphicsObject& object, std::optional<float> mutool_width = std::nullopt);
  // For an object that poppler alone draws, a q level in which mutool draws nothing; answers whether it opened one.
  bool OpenPopplerAlone(const VUZE_GraphicsObject& object);
  // Opens a q level under the object's matrix, in the form's own space where the form is written so.
  void OpenMatrix(const CQX_AffineMatrix& matrix);

  Output& out_;
  StateWriter states_{out_};
  TextWriter texts_{out_, states_};
  NestingWriter nesting_{out_, states_, texts_};
  // The first object of a q level that lies inside all clips and marks, while one is open.
  const VUZE_GraphicsObject* level_opener_ = nullptr;
  bool undoes_form_matrix_ = false;
  bool has_stopped_poppler_ = false;
  // mutool's reading of a path, written in one with poppler's before it.
  const VUZE_GraphicsObject* written_with_previous_ = nullptr;
  // From the holder's space to the form's, where the form's content is written in its own space.
  std::optional<PreciseMatrix> to_form_;
  // A form's inherited colours when one is a pattern. Selecting that inside the form would fix it to another space, so
  // they stay in force and an object with other colours gets a q level of its own.
  VUZE_ColorStateRef inherited_pattern_colors_;
};

}  // namespace content
