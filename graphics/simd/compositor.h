/*
 * Builds a compositor class in layers. A load policy puts the arguments of one load function of
 * CQXHAL_SIMDContext into the single row description that Load takes, a store policy wraps it and
 * opens a store function, and Compositor gives the base its kernel and variant. Functions that no
 * layer overrides keep answering false. ByBlendMode instead owns one of two such classes and
 * passes the calls on to it. Init has to succeed first, and then each row takes a load, Compose
 * and a store.
 */
#pragma once

#include <memory>

#include "graphics/simd/context_base.h"

// The two templates of which every compositor class is an instance, and their policies.
namespace simd {

struct RectLoad : CQXHAL_SIMDContext_Base {
  using CQXHAL_SIMDContext_Base::CQXHAL_SIMDContext_Base;
  bool LoadCompositeRectRow(In color, Out dest, Out dest_alpha, bool dest_has_alpha, bool dest_is_argb,
                            int alpha) final {
    // ARGB pixels hold their own alpha, so the alpha row is dropped for them. `color` must have
    // three bytes to read, and `alpha` must be 0 to 255, as the cast would turn 256 into 0.
    return Load({.dest = dest,
                 .dest_alpha = dest_is_argb ? nullptr : dest_alpha,
                 .color = {color[0], color[1], color[2]},
                 .alpha = static_cast<uint8_t>(alpha),
                 .dest_has_alpha = dest_has_alpha});
  }
};

struct MaskLoad : CQXHAL_SIMDContext_Base {
  using CQXHAL_SIMDContext_Base::CQXHAL_SIMDContext_Base;
  bool LoadMaskRow(In mask, Out dest, In clip, Out dest_alpha, int gray, int alpha, int bit_offset, int red, int green,
                   int blue) final {
    // A negative gray means a colour: gray -1 with red 10, green 20 and blue 30 gives {30, 20,
    // 10}. Gray 0 is a real gray, black, and takes the first place, where a palette keeps its gray
    // too.
    const PixelBytes color{static_cast<uint8_t>(gray < 0 ? blue : gray), static_cast<uint8_t>(green),
                           static_cast<uint8_t>(red)};
    // The nulls hold the places of the source alpha row and the palette, since the order of the
    // fields counts.
    return Load({mask, dest, clip, dest_alpha, nullptr, nullptr, bit_offset, color, static_cast<uint8_t>(alpha)});
  }
};

struct PalRgbLoad : CQXHAL_SIMDContext_Base {
  using CQXHAL_SIMDContext_Base::CQXHAL_SIMDContext_Base;
  bool LoadPalRgbRow(In source, Out dest, In clip, Out dest_alpha, In source_alpha, Palette palette,
                     int bit_offset) final {
    return Load({source, dest, clip, dest_alpha, source_alpha, palette, bit_offset});
  }
};

struct PalGrayLoad : CQXHAL_SIMDContext_Base {
  using CQXHAL_SIMDContext_Base::CQXHAL_SIMDContext_Base;
  bool LoadPalGrayRow(In source, Out dest, In clip, Out dest_alpha, In source_alpha, Palette palette,
                      int bit_offset) final {
    return Load({source, dest, clip, dest_alpha, source_alpha, palette, bit_offset});
  }
};

struct PalByteOrderLoad : CQXHAL_SIMDContext_Base {
  using CQXHAL_SIMDContext_Base::CQXHAL_SIMDContext_Base;
  bool LoadPalRgbByteOrderRow(In source, Out dest, In clip, Palette palette, int bit_offset) final {
    return Load({source, dest, clip, nullptr, nullptr, palette, bit_offset});
  }
};

struct ArgbLoad : CQXHAL_SIMDContext_Base {
  using CQXHAL_SIMDContext_Base::CQXHAL_SIMDContext_Base;
  bool LoadArgbRow(In source, Out dest, In clip, Out dest_alpha, In source_alpha) final {
    return Load({source, dest, clip, dest_alpha, source_alpha});
  }
};

struct Argb2RgbLoad : CQXHAL_SIMDContext_Base {
  using CQXHAL_SIMDContext_Base::CQXHAL_SIMDContext_Base;
  bool LoadArgb2RgbRow(In source, Out dest, In clip, In source_alpha) final {
    return Load({source, dest, clip, nullptr, source_alpha});
  }
};

struct Rgb2ArgbLoad : CQXHAL_SIMDContext_Base {
  using CQXHAL_SIMDContext_Base::CQXHAL_SIMDContext_Base;
  bool LoadRgb2ArgbRow(In source, Out dest, In clip, Out dest_alpha) final {
    return Load({source, dest, clip, dest_alpha});
  }
};

struct ClipLoad : CQXHAL_SIMDContext_Base {
  using CQXHAL_SIMDContext_Base::CQXHAL_SIMDContext_Base;
  bool LoadSrcDestClipRow(In source, Out dest, In clip) final { return Load({source, dest, clip}); }
};

struct NoClipLoad : CQXHAL_SIMDContext_Base {
  using CQXHAL_SIMDContext_Base::CQXHAL_SIMDContext_Base;
  // The count is ignored; the row is as wide as Init was told.
  bool LoadRgb2RgbNoClipRow(In source, Out dest, int) final { return Load({source, dest}); }
};

struct Rgb2MaskLoad : CQXHAL_SIMDContext_Base {
  using CQXHAL_SIMDContext_Base::CQXHAL_SIMDContext_Base;
  // RGB pixels have no alpha, so the source row has nothing to add to a mask and null is passed
  // for it.
  bool LoadRgb2MaskRow(Out dest, In clip, In) final { return Load({nullptr, dest, clip}); }
};

template <class Base>
struct RowStore : Base {
  using Base::Base;
  bool StoreRow(uint8_t* dest) final { return this->Store(dest, nullptr); }
};

template <class Base>
struct ExtraStore : Base {
  using Base::Base;
  bool StoreRowWithExtra(uint8_t* dest, uint8_t* dest_alpha) final { return this->Store(dest, dest_alpha); }
};

// Each layer overrides one store function, so the nesting opens both.
template <class Base>
using BothStores = RowStore<ExtraStore<Base>>;

template <class Load, Kernel kKernel, template <class> class Store, Variant kVariant = Variant::Plain>
struct Compositor final : Store<Load> {
  Compositor() : Store<Load>(kKernel, kVariant) {}
};

// Hands all that the classes for direct colours can do to another compositor. Without one, Init answers false.
class Forwarder : public CQXHAL_SIMDContext {
 public:
  explicit Forwarder(std::unique_ptr<CQXHAL_SIMDContext> inner) : inner_(std::move(inner)) {}

  bool Init(QxBlendMode blend, int width, int source_bytes, int dest_bytes, ColorTransform transform) final {
    return inner_ && inner_->Init(blend, width, source_bytes, dest_bytes, transform);
  }
  // From here on `inner_` is used without a check, so these calls are valid only when it is not
  // null, which a true answer from Init proves.
  bool Reset() final { return inner_->Reset(); }
  bool LoadArgbRow(In source, Out dest, In clip, Out dest_alpha, In source_alpha) final {
    return inner_->LoadArgbRow(source, dest, clip, dest_alpha, source_alpha);
  }
  bool LoadArgb2RgbRow(In source, Out dest, In clip, In source_alpha) final {
    return inner_->LoadArgb2RgbRow(source, dest, clip, source_alpha);
  }
  bool LoadRgb2ArgbRow(In source, Out dest, In clip, Out dest_alpha) final {
    return inner_->LoadRgb2ArgbRow(source, dest, clip, dest_alpha);
  }
  bool LoadSrcDestClipRow(In source, Out dest, In clip) final { return inner_->LoadSrcDestClipRow(source, dest, clip); }
  bool LoadRgb2RgbNoClipRow(In source, Out dest, int count) final {
    return inner_->LoadRgb2RgbNoClipRow(source, dest, count);
  }
  bool StoreRowWithExtra(Out dest, Out dest_alpha) final { return inner_->StoreRowWithExtra(dest, dest_alpha); }
  bool StoreRow(Out dest) final { return inner_->StoreRow(dest); }
  bool Compose() final { return inner_->Compose(); }

 private:
  const std::unique_ptr<CQXHAL_SIMDContext> inner_;
};

// Works as one of two classes, by the kind of its blend mode.
template <class Separate, class NoneSeparate>
struct ByBlendMode final : Forwarder {
  // MakeInner is static because it runs for the base's argument, before this object is
  // constructed.
  explicit ByBlendMode(QxBlendMode blend) : Forwarder(MakeInner(blend)) {}

  static std::unique_ptr<CQXHAL_SIMDContext> MakeInner(QxBlendMode blend) {
    // The choice is final: Init passes its mode on but does not choose again, so it needs a mode
    // of the same kind.
    if (IsSeparable(blend))
      return QxTryMakeUnique<Separate>();
    return QxTryMakeUnique<NoneSeparate>();
  }
};

}  // namespace simd
