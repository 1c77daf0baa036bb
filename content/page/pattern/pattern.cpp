/*
 * Builds tiling and shading patterns from document objects and finds the area that a mesh shading
 * covers. A tiling pattern is complete once constructed, while a shading pattern gets its
 * functions, colour space and type from Load and drops them in ReleaseResources. GetMeshBBox
 * depends on that loaded state, walks the mesh stream once and keeps the box. These three hold the
 * pattern's lock while they work.
 */
#include "content/page/pattern/pattern.h"

#include <algorithm>

#include "content/page/pattern/mesh_stream.h"
#include "content/resources/doc_resource_cache.h"
#include "core/geometry/precise_matrix.h"
#include "document/document.h"

namespace {

constexpr size_t kMaxShadingFunctions = 4;
constexpr int kColoredPaintType = 1;

struct MeshRecord {
  uint32_t points;
  uint32_t colors;
};

// Reads the flag that begins a vertex or a patch.
MeshRecord BeginRecord(ShadingType type, VUZE_MeshStream& mesh) {
  // Lattice data has no flags, so the type is tested first: reading one would shift all later
  // bits. A free-form vertex does have a flag, which must be consumed although its value does not
  // change the record.
  const bool continues = type != ShadingType::LatticeTriangles && mesh.ReadFlag() != 0;
  if (type == ShadingType::FreeFormTriangles || type == ShadingType::LatticeTriangles)
    return {1, 1};
  const uint32_t points = type == ShadingType::CoonsPatches ? 12 : 16;
  // A patch that continues another shares one edge with it.
  return continues ? MeshRecord{points - 4, 2} : MeshRecord{points, 4};
}

std::optional<CQX_RectF> ReadMeshBox(const VUZE_ShadingPattern& shading) {
  VUZE_MeshStream mesh;
  if (!mesh.Load(shading))
    return std::nullopt;
  std::optional<CQX_RectF> box;
  while (mesh.HasCoords()) {
    const MeshRecord record = BeginRecord(shading.shading_type(), mesh);
    for (uint32_t i = 0; i < record.points && mesh.HasCoords(); ++i) {
      const PointF point = mesh.ReadCoords();
      // Starting from the first point keeps the origin out of the box unless the mesh reaches it.
      if (!box)
        box.emplace(point.x, point.x, point.y, point.y);
      box->UpdateRect(point.x, point.y);
    }
    mesh.SkipColors(record.colors);
    // Vertex records end on a byte boundary. One with a 2-bit flag, two 12-bit coordinates and one
    // 8-bit component takes 34 bits, so the next begins at bit 40.
    if (record.points == 1)
      mesh.ByteAlign();
  }
  return box;
}

VUZE_Object* ShadingOf(const VUZE_Object& pattern) {
  return pattern.GetDict() ? pattern.GetDict()->GetElementValue("Shading") : nullptr;
}

}  // namespace

VUZE_Pattern::VUZE_Pattern(PatternType type, VUZE_Document& document, VUZE_Object* object,
                           const CQX_AffineMatrix& parent_matrix)
    : type_(type), document_(document), object_(object) {
  // A bare shading passes a null object, so its matrix_ keeps the default and the parent matrix is
  // not applied.
  if (object && object->GetDict())
    matrix_ =
        (PreciseMatrix::From(object->GetDict()->GetMatrix("Matrix")) * PreciseMatrix::From(parent_matrix)).Rounded();
}

VUZE_TilingPattern::VUZE_TilingPattern(VUZE_Document& document, VUZE_Object& object,
                                       const CQX_AffineMatrix& parent_matrix)
    : VUZE_Pattern(PatternType::Tiling, document, &object, parent_matrix) {
  if (const VUZE_Dictionary* dict = object.GetDict()) {
    is_colored_ = dict->GetInteger("PaintType") == kColoredPaintType;
    tiling_type_ = dict->GetInteger("TilingType");
  }
}

VUZE_ShadingPattern::VUZE_ShadingPattern(VUZE_Document& document, VUZE_Object& object, bool is_bare,
                                         const CQX_AffineMatrix& parent_matrix)
    : VUZE_Pattern(PatternType::Shading, document, is_bare ? nullptr : &object, parent_matrix),
      shading_(is_bare ? &object : ShadingOf(object)) {}

bool VUZE_ShadingPattern::Load() {
  const CQX_MutexGuard guard(*this);
  if (loaded_)
    return true;
  const VUZE_Dictionary* dict = shading_ ? shading_->GetDict() : nullptr;
  if (!dict || !dict->GetElementValue("ColorSpace"))
    return false;
  LoadFunctions(dict->GetElementValue("Function"));
  color_space_ = document().GetColorSpace(dict->GetElementValue("ColorSpace"));
  shading_type_ = ShadingType(dict->GetInteger("ShadingType"));
  // Set even if the colour space came out null, so loading is not tried again until
  // ReleaseResources.
  loaded_ = true;
  return true;
}

void VUZE_ShadingPattern::LoadFunctions(const VUZE_Object* entry) {
  if (const auto* array = ObjectCast<VUZE_Array>(entry)) {
    // A function that fails to load stays in the list as null, which keeps indexes in step with
    // the array. Entries past the fourth are ignored.
    for (size_t i = 0; i < std::min(array->size(), kMaxShadingFunctions); ++i)
      functions_.push_back(VUZE_Function::FromObject(&document(), array->GetElementValue(i)));
  } else if (std::unique_ptr<VUZE_Function> function = VUZE_Function::FromObject(&document(), entry)) {
    functions_.push_back(std::move(function));
  }
}

void VUZE_ShadingPattern::ReleaseResources() {
  const CQX_MutexGuard guard(*this);
  functions_.clear();
  color_space_.reset();
  shading_type_ = ShadingType::None;
  loaded_ = mesh_read_ = false;
}

bool VUZE_ShadingPattern::IsMesh() const {
  return shading_type_ >= ShadingType::FreeFormTriangles && shading_type_ <= ShadingType::TensorPatches;
}

CQX_RectF VUZE_ShadingPattern::GetMeshBBox(const CQX_AffineMatrix& matrix) {
  const CQX_MutexGuard guard(*this);
  // The flag is set whatever the outcome, so an unreadable mesh is not parsed again. A call before
  // Load would store an empty result that lasts until ReleaseResources. The box is kept unmapped,
  // so each call can pass a different matrix.
  if (!std::exchange(mesh_read_, true))
    mesh_box_ = IsMesh() ? ReadMeshBox(*this) : std::nullopt;
  return mesh_box_ ? matrix.MapRect(*mesh_box_) : CQX_RectF();
}
