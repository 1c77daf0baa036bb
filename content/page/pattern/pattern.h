#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "content/page/color/color_space.h"
#include "core/geometry/affine_matrix.h"
#include "core/platform/mutex.h"

class VUZE_Document;
class VUZE_Object;

enum class PatternType : uint32_t { Tiling = 1, Shading = 2 };

// A pattern of ISO 32000-1, 8.7, or a bare shading. The document's resource cache makes and owns them.
class VUZE_Pattern : public CQX_LockObject {
 public:
  virtual ~VUZE_Pattern() = default;

  PatternType type() const { return type_; }
  VUZE_Document& document() const { return document_; }
  // The pattern's dictionary or stream; null for a bare shading.
  VUZE_Object* object() const { return object_; }
  // The pattern's Matrix followed by the parent matrix of its first user.
  const CQX_AffineMatrix& matrix() const { return matrix_; }

 protected:
  VUZE_Pattern(PatternType type, VUZE_Document& document, VUZE_Object* object, const CQX_AffineMatrix& parent_matrix);

 private:
  PatternType type_;
  VUZE_Document& document_;
  VUZE_Object* object_;
  CQX_AffineMatrix matrix_;
};

// ISO 32000-1, 8.7.3. The cell's content stays in the stream.
class VUZE_TilingPattern final : public VUZE_Pattern {
 public:
  VUZE_TilingPattern(VUZE_Document& document, VUZE_Object& object, const CQX_AffineMatrix& parent_matrix = {});

  bool is_colored() const { return is_colored_; }
  int tiling_type() const { return tiling_type_; }

 private:
  bool is_colored_ = false;
  int tiling_type_ = 0;
};

// ISO 32000-1, table 78.
enum class ShadingType : int32_t {
  None = 0,
  Function = 1,
  Axial = 2,
  Radial = 3,
  FreeFormTriangles = 4,
  LatticeTriangles = 5,
  CoonsPatches = 6,
  TensorPatches = 7,
};

// ISO 32000-1, 8.7.4: a shading pattern or, with `is_bare`, the shading that an `sh` operator names.
class VUZE_ShadingPattern final : public VUZE_Pattern {
 public:
  VUZE_ShadingPattern(VUZE_Document& document, VUZE_Object& object, bool is_bare,
                      const CQX_AffineMatrix& parent_matrix = {});

  VUZE_Object* shading() const { return shading_; }
  bool is_bare() const { return !object(); }

  // Reads what the accessors below give, once. False for a shading without a dictionary or a ColorSpace entry.
  [[nodiscard]] bool Load();
  void ReleaseResources();

  ShadingType shading_type() const { return shading_type_; }
  bool IsMesh() const;
  // The space, and any of the functions, is null when it could not be loaded.
  VUZE_ColorSpace* color_space() const { return color_space_.get(); }
  const std::vector<std::unique_ptr<VUZE_Function>>& functions() const { return functions_; }

  // The box of a loaded mesh's points, mapped by the matrix; all zeros for an unreadable mesh.
  CQX_RectF GetMeshBBox(const CQX_AffineMatrix& matrix);

 private:
  void LoadFunctions(const VUZE_Object* entry);

  VUZE_Object* shading_;
  bool loaded_ = false;
  ShadingType shading_type_ = ShadingType::None;
  ColorSpaceRef color_space_;
  std::vector<std::unique_ptr<VUZE_Function>> functions_;
  bool mesh_read_ = false;
  std::optional<CQX_RectF> mesh_box_;
};
