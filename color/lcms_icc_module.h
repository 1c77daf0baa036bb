/*
 * Declares the module so that its users need not include the Little CMS header: contexts, cached
 * profiles and shared transforms sit behind Engine, which is only named here. Creating methods
 * return pointers whose releaser refers back to the module, so it must outlive them. Profile files
 * are a separate matter: the folder is set first, then each file is loaded, and the bytes are read
 * from memory afterwards.
 */
#pragma once

#include <array>
#include <memory>

#include "color/icc_module.h"

// The ICC module over Little CMS, in a context of its own that allocates from the core heap.
class CCodec_IccModule final : public ICodec_IccModule {
 public:
  CCodec_IccModule();
  ~CCodec_IccModule() override;

  IccColorSpace GetColorSpaceCodeFromFile(IQX_FileRead* file) override;
  IccColorSpace GetProfileColorSpaceCode(std::span<const uint8_t> profile) override;
  // A proofing argument brings its own flags, which replace the flags given here if its profile
  // can be opened.
  IccTransformPtr CreateSharedTransform(const CCodec_IccProfileDesc& source, const CCodec_IccProfileDesc& destination,
                                        uint32_t intent, uint32_t flags,
                                        const IccProofing* proofing = nullptr) override;
  IccTransformPtr CreateTransformToSRGB(std::span<const uint8_t> profile, uint32_t components, uint32_t sample_size,
                                        uint32_t intent, uint32_t source_flags) override;
  IccTransformPtr CreateTransform(std::span<const uint8_t> source_profile, uint32_t components, uint32_t sample_size,
                                  std::span<const uint8_t> destination_profile, uint32_t intent, uint32_t source_flags,
                                  uint32_t destination_flags) override;
  void DestroyTransform(CCodec_IccTransform* transform) override;
  void TranslateColor(const CCodec_IccTransform* transform, std::span<const float> source,
                      std::span<float> destination) override;
  void TranslateScanline(const CCodec_IccTransform* transform, uint8_t* destination, const uint8_t* source,
                         size_t pixels) override;
  void TranslateSamples(const CCodec_IccTransform* transform, std::span<std::byte> destination,
                        std::span<const std::byte> source, size_t pixels) override;
  std::optional<CieColor> AdaptToIlluminant(const CieColor& xyz, const CieColor& source_white,
                                            const CieColor& illuminant) override;
  bool AdaptToIlluminantArray(const CieColor& source_white, const CieColor& illuminant, std::span<const CieColor> input,
                              std::span<CieColor> output) override;
  CieColor LabToXYZ(const CieColor& lab, const CieColor* white_point) override;
  IccProfilePtr CreateXYZProfile() override;
  std::optional<HeapBytes> GetSRGBProfileBytes() override;
  std::optional<HeapBytes> GetGrayProfileBytes(float gamma) override;
  // Only stores the name; no file is touched until SetProfileFile joins the two with a slash.
  void SetProfileFolder(const CQX_WideString& folder) override { profile_folder_ = folder; }
  void SetProfileFile(IccProfileFile kind, const CQX_WideString& name) override;
  bool HasProfileFiles() const override;
  // The span points into the module's own buffer and holds until SetProfileFile is called again
  // for that kind. It is empty for a kind that is out of range.
  std::span<const uint8_t> GetProfileFileData(IccProfileFile kind) const override;
  std::optional<HeapBytes> ReadWholeFile(const CQX_WideString& path) override;

 private:
  // All that needs Little CMS's header.
  struct Engine;

  // Made in the constructor and never replaced, so the methods use it without a null check.
  const std::unique_ptr<Engine> engine_;
  CQX_WideString profile_folder_;
  // Indexed by IccProfileFile.
  std::array<HeapBytes, 3> profile_files_;
};
