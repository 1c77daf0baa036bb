/*
 * Implements the ICC module on a private Little CMS context with its own allocator and locks.
 * Shared transforms are made from cached profiles, kept in a map under everything that shaped
 * them, and counted; the other two creating methods open their profiles for one call and return a
 * transform that belongs to the caller alone. Both kinds come back through DestroyTransform, which
 * tells them apart by searching the map. The rest converts single colours, writes built-in
 * profiles out as bytes and holds profile files read from a folder.
 */
#include "color/lcms_icc_module.h"

#include <lcms2_plugin.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <type_traits>

#include "color/icc_formats.h"
#include "color/icc_profiles.h"
#include "color/icc_transform.h"
#include "core/io/file_stream.h"
#include "core/platform/mutex.h"

namespace {

// Little CMS takes table sizes from the profile, and counts on its allocator to refuse absurd ones.
constexpr cmsUInt32Number kMaxAllocation = 512 << 20;

// Little CMS's own locks crash when there is no memory for one. Without its lock a profile's tags cannot be read.
cmsPluginMutex LockPlugin() {
  cmsPluginMutex plugin{};
  plugin.base = {cmsPluginMagicNumber, LCMS_VERSION, cmsPluginMutexSig, nullptr};
  // Without memory this gives null instead of throwing through the library's C code.
  plugin.CreateMutexPtr = [](cmsContext) -> void* { return new (std::nothrow) QxMutex; };
  plugin.DestroyMutexPtr = [](cmsContext, void* mutex) { delete static_cast<QxMutex*>(mutex); };
  plugin.LockMutexPtr = [](cmsContext, void* mutex) -> cmsBool {
    QxMutexLock(static_cast<QxMutex*>(mutex));
    // A false result tells the library that the lock was not taken, so it gives up reading the tag
    // instead of going on unlocked.
    return mutex != nullptr;
  };
  plugin.UnlockMutexPtr = [](cmsContext, void* mutex) { QxMutexUnlock(static_cast<QxMutex*>(mutex)); };
  return plugin;
}

cmsContext CreateContext() {
  // Both plugins are locals, which is enough because cmsCreateContext copies the function pointers
  // out of them. The memory handler comes first and links to the locks through its base, so a
  // single call installs both.
  cmsPluginMutex locks = LockPlugin();
  cmsPluginMemHandler plugin{};
  plugin.base = {cmsPluginMagicNumber, LCMS_VERSION, cmsPluginMemHandlerSig, &locks.base};
  plugin.MallocPtr = [](cmsContext, cmsUInt32Number size) {
    // A request of exactly 512 MiB still goes to the heap; one byte more is answered with null,
    // which the library treats as being out of memory.
    return size <= kMaxAllocation ? QxMemAllocFlags(size, QXMEM_MAY_FAIL) : nullptr;
  };
  plugin.ReallocPtr = [](cmsContext, void* block, cmsUInt32Number size) {
    // A refused size leaves the old block as it is, so its owner can still free it.
    return size <= kMaxAllocation ? QxMemRealloc(block, size, QXMEM_MAY_FAIL) : nullptr;
  };
  plugin.FreePtr = [](cmsContext, void* block) { QxMemFree(block); };
  return cmsCreateContext(&plugin, nullptr);
}

// Holds all the arguments that go into making a shared transform. Profiles appear by their keys
// and not by their handles, so equal descriptions find the same entry. The defaulted ordering
// takes in each field, including any added later; an argument left out of here would let two
// different transforms share one entry.
struct TransformKey {
  IccProfileKey source;
  IccProfileKey destination;
  std::optional<IccProfileKey> proofing;
  uint32_t source_format;
  uint32_t destination_format;
  uint32_t intent;
  uint32_t flags;
  uint32_t proofing_intent;

  // NOLINTNEXTLINE(modernize-use-nullptr): the check takes the literal 0 of a defaulted ordering for a pointer.
  auto operator<=>(const TransformKey&) const = default;
};

// The map owns the transform, and use_count says how many times CreateSharedTransform has handed
// it out without a matching DestroyTransform.
struct SharedTransform {
  std::unique_ptr<CCodec_IccTransform> transform;
  uint32_t use_count = 0;
};

cmsCIEXYZ Widen(const CieColor& xyz) {
  return {xyz[0], xyz[1], xyz[2]};
}

CieColor Narrow(const cmsCIEXYZ& xyz) {
  return {static_cast<float>(xyz.X), static_cast<float>(xyz.Y), static_cast<float>(xyz.Z)};
}

// Saves in two passes: with a null buffer the library only reports the size, and the second call
// fills the memory allocated for it.
std::optional<HeapBytes> Serialize(const IccProfilePtr& profile) {
  cmsUInt32Number size = 0;
  HeapBytes bytes;
  if (!profile || !cmsSaveProfileToMem(profile.get(), nullptr, &size) || !bytes.Allocate(size) ||
      !cmsSaveProfileToMem(profile.get(), bytes.data(), &size))
    return std::nullopt;
  return bytes;
}

// A null file, a failed allocation, an empty file and a failed read all give nothing, so callers
// do not see a partly filled buffer. That is also why the memory may start uninitialized.
std::optional<HeapBytes> ReadAll(IQX_FileRead* file) {
  HeapBytes bytes;
  if (!file || !bytes.AllocateUninitialized(CQX_CheckedUInt32(file->GetSize())) || bytes.empty() ||
      !file->ReadBlock(bytes.data(), 0, bytes.size()))
    return std::nullopt;
  return bytes;
}

}  // namespace

// The order of the members matters: they are destroyed from the last to the first, so transforms
// go before profiles, and the context goes last. Transforms and profiles free their memory through
// the context's allocator and must not outlive it.
struct CCodec_IccModule::Engine : CQX_Object {
  cmsContext Context() const { return context.get(); }

  // Null, which stands for the library's default context, if there was no memory.
  std::unique_ptr<std::remove_pointer_t<cmsContext>, void (*)(cmsContext)> context{CreateContext(), cmsDeleteContext};
  IccProfileCache profiles;
  std::map<TransformKey, SharedTransform> transforms;
};

CCodec_IccModule::CCodec_IccModule() : engine_(std::make_unique<Engine>()) {}

// Defined here, where Engine is complete, because destroying the unique_ptr needs its full
// definition.
CCodec_IccModule::~CCodec_IccModule() = default;

IccColorSpace CCodec_IccModule::GetColorSpaceCodeFromFile(IQX_FileRead* file) {
  const std::optional<HeapBytes> bytes = ReadAll(file);
  return bytes ? GetProfileColorSpaceCode(*bytes) : IccColorSpace::Unknown;
}

IccColorSpace CCodec_IccModule::GetProfileColorSpaceCode(std::span<const uint8_t> profile) {
  const IccProfilePtr opened = OpenIccProfile(engine_->Context(), profile);
  return opened ? QxIccColorSpaceCode(QxIccSpaceOf(opened.get())) : IccColorSpace::Unknown;
}

// Returns the same transform for equal arguments. Both profiles come from the cache, which keeps
// them open after the transform is gone. Two equal calls give one pointer with a use_count of 2,
// and it takes two releases to delete it.
IccTransformPtr CCodec_IccModule::CreateSharedTransform(const CCodec_IccProfileDesc& source,
                                                        const CCodec_IccProfileDesc& destination, uint32_t intent,
                                                        uint32_t flags, const IccProofing* proofing) {
  const cmsContext context = engine_->Context();
  const auto from = QxIccOpenCachedProfile(context, engine_->profiles, source, IccProfileRole::Source);
  const auto to = QxIccOpenCachedProfile(context, engine_->profiles, destination, IccProfileRole::Destination);
  if (!from || !to)
    return nullptr;
  // A proofing profile that cannot be opened is not an error: proof stays empty, and a plain
  // transform with the caller's own flags is made.
  const auto proof =
      proofing ? QxIccOpenCachedProfile(context, engine_->profiles, proofing->profile, IccProfileRole::Proofing)
               : std::nullopt;
  const TransformKey key = {from->key,
                            to->key,
                            proof ? std::optional(proof->key) : std::nullopt,
                            QxIccFormatForProfile(from->handle, source.flags),
                            QxIccFormatForProfile(to->handle, destination.flags),
                            intent,
                            proof ? proofing->flags : flags,
                            proof ? proofing->intent : 0};
  if (key.source_format == 0 || key.destination_format == 0)
    return nullptr;
  // Indexing adds an empty entry for a new key, which the next step fills; a known key skips
  // creation and only gains a use.
  SharedTransform& shared = engine_->transforms[key];
  if (!shared.transform) {
    shared.transform = CCodec_IccTransform::Adopt(
        proof ? cmsCreateProofingTransformTHR(context, from->handle, key.source_format, to->handle,
                                              key.destination_format, proof->handle, intent, key.proofing_intent,
                                              key.flags)
              : cmsCreateTransformTHR(context, from->handle, key.source_format, to->handle, key.destination_format,
                                      intent, key.flags),
        IsSameIccProfile(*from, *to));
  }
  if (!shared.transform) {
    // The empty entry is taken out again, so each entry left in the map has a transform and a
    // later call can try afresh.
    engine_->transforms.erase(key);
    return nullptr;
  }
  ++shared.use_count;
  return {shared.transform.get(), IccTransformReleaser{this}};
}

IccTransformPtr CCodec_IccModule::CreateTransformToSRGB(std::span<const uint8_t> profile, uint32_t components,
                                                        uint32_t sample_size, uint32_t intent, uint32_t source_flags) {
  const cmsContext context = engine_->Context();
  const IccProfilePtr from = OpenIccProfile(context, profile);
  const IccProfilePtr to(cmsCreate_sRGBProfileTHR(context));
  // The destination is fixed at 3 components of one byte. Either profile may be null here, which
  // QxIccCreateTransform answers with null. Both are closed on return, while the transform lives
  // on.
  auto transform =
      QxIccCreateTransform(context, {from.get(), components, sample_size, source_flags}, {to.get(), 3, 1, 0}, intent);
  return {transform.release(), IccTransformReleaser{this}};
}

IccTransformPtr CCodec_IccModule::CreateTransform(std::span<const uint8_t> source_profile, uint32_t components,
                                                  uint32_t sample_size, std::span<const uint8_t> destination_profile,
                                                  uint32_t intent, uint32_t source_flags, uint32_t destination_flags) {
  const cmsContext context = engine_->Context();
  const IccProfilePtr from = OpenIccProfile(context, source_profile);
  const IccProfilePtr to = OpenIccProfile(context, destination_profile);
  // The destination is checked against 4 components of one byte. The result never enters the
  // shared map, so equal calls make separate transforms.
  auto transform = QxIccCreateTransform(context, {from.get(), components, sample_size, source_flags},
                                        {to.get(), 4, 1, destination_flags}, intent);
  return {transform.release(), IccTransformReleaser{this}};
}

// Finds shared transforms by address, since the caller has no key, at the cost of a walk through
// the map. A transform that is not found there is unshared and deleted at once; a shared one goes
// with its entry when the last use ends.
void CCodec_IccModule::DestroyTransform(CCodec_IccTransform* transform) {
  auto& transforms = engine_->transforms;
  const auto shared = std::find_if(transforms.begin(), transforms.end(), [transform](const auto& entry) {
    return entry.second.transform.get() == transform;
  });
  if (shared == transforms.end())
    delete transform;
  else if (--shared->second.use_count == 0)
    transforms.erase(shared);
}

void CCodec_IccModule::TranslateColor(const CCodec_IccTransform* transform, std::span<const float> source,
                                      std::span<float> destination) {
  // Creation can fail with null, and translating with null leaves the destination unchanged.
  if (transform)
    transform->TranslateColor(source, destination);
}

void CCodec_IccModule::TranslateScanline(const CCodec_IccTransform* transform, uint8_t* destination,
                                         const uint8_t* source, size_t pixels) {
  if (transform)
    transform->TranslateScanline(destination, source, pixels);
}

void CCodec_IccModule::TranslateSamples(const CCodec_IccTransform* transform, std::span<std::byte> destination,
                                        std::span<const std::byte> source, size_t pixels) {
  if (transform)
    transform->TranslateSamples(destination, source, pixels);
}

std::optional<CieColor> CCodec_IccModule::AdaptToIlluminant(const CieColor& xyz, const CieColor& source_white,
                                                            const CieColor& illuminant) {
  CieColor adapted;
  // The single colour is passed as an array of one, so both methods share the same checks.
  return AdaptToIlluminantArray(source_white, illuminant, {&xyz, 1}, {&adapted, 1}) ? std::optional(adapted)
                                                                                    : std::nullopt;
}

// Stops at the first colour that fails, with the results before it already written, so the output
// is complete only when this returns true. Empty input succeeds.
bool CCodec_IccModule::AdaptToIlluminantArray(const CieColor& source_white, const CieColor& illuminant,
                                              std::span<const CieColor> input, std::span<CieColor> output) {
  if (output.size() < input.size())
    return false;
  const cmsCIEXYZ from = Widen(source_white);
  const cmsCIEXYZ to = Widen(illuminant);
  for (size_t i = 0; i < input.size(); ++i) {
    const cmsCIEXYZ value = Widen(input[i]);
    // One test of the sum covers all three values, because an infinity or NaN in any of them makes
    // the sum infinite or NaN.
    cmsCIEXYZ adapted;
    // A white point without a cone response divides by zero.
    if (!cmsAdaptToIlluminant(&adapted, &from, &to, &value) || !std::isfinite(adapted.X + adapted.Y + adapted.Z))
      return false;
    output[i] = Narrow(adapted);
  }
  return true;
}

CieColor CCodec_IccModule::LabToXYZ(const CieColor& lab, const CieColor* white_point) {
  // Without a white point, D50 is used. Lab {100, 0, 0} gives back the white point itself.
  const cmsCIEXYZ white = white_point ? Widen(*white_point) : *cmsD50_XYZ();
  const cmsCIELab value = {lab[0], lab[1], lab[2]};
  cmsCIEXYZ xyz;
  cmsLab2XYZ(&white, &xyz, &value);
  return Narrow(xyz);
}

IccProfilePtr CCodec_IccModule::CreateXYZProfile() {
  return IccProfilePtr(cmsCreateXYZProfileTHR(engine_->Context()));
}

std::optional<HeapBytes> CCodec_IccModule::GetSRGBProfileBytes() {
  return Serialize(IccProfilePtr(cmsCreate_sRGBProfileTHR(engine_->Context())));
}

std::optional<HeapBytes> CCodec_IccModule::GetGrayProfileBytes(float gamma) {
  // The white point is D50 here, unlike that of the cached built-in gray profile, which is
  // computed from a colour temperature.
  return Serialize(CreateGrayIccProfile(engine_->Context(), *cmsD50_xyY(), gamma));
}

void CCodec_IccModule::SetProfileFile(IccProfileFile kind, const CQX_WideString& name) {
  // The folder is read at this moment, so it has to be set first; changing it later does not
  // reload anything. A file that cannot be read empties its slot, even if an earlier one was
  // loaded there, and a kind outside the array is ignored.
  if (const size_t index = static_cast<size_t>(kind); index < profile_files_.size())
    profile_files_[index] = ReadWholeFile(profile_folder_ + QX_WIDE("/") + name).value_or(HeapBytes());
}

bool CCodec_IccModule::HasProfileFiles() const {
  // True only when every slot is filled, so a single failed file is enough for false.
  return std::none_of(profile_files_.begin(), profile_files_.end(), [](const HeapBytes& file) { return file.empty(); });
}

std::span<const uint8_t> CCodec_IccModule::GetProfileFileData(IccProfileFile kind) const {
  const size_t index = static_cast<size_t>(kind);
  return index < profile_files_.size() ? profile_files_[index].Span() : std::span<const uint8_t>();
}

std::optional<HeapBytes> CCodec_IccModule::ReadWholeFile(const CQX_WideString& path) {
  // The opened file is a temporary that lives until ReadAll returns, so the raw pointer stays
  // valid for the whole read.
  return ReadAll(QxCreateFileRead(path.c_str()).get());
}
