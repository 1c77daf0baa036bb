#pragma once

#include <memory>
#include <optional>

#include "codec/jbig2/jbig2_types.h"
#include "codec/jbig2/messages.h"
#include "core/memory/object.h"

class CJBig2_SymbolDictCache;
class IQX_FileRead;
class IQX_Pause;

// The state of one pausable decoding.
class CCodec_Jbig2Context;

// Decodes the first page of JBIG2 data (ITU-T T.88), from a file or as PDF embeds it. A context, and a cache, is used
// by one thread at a time.
class ICodec_Jbig2Module : public CQX_Object {
 public:
  struct ContextDestroyer {
    void operator()(CCodec_Jbig2Context* context) const { module->DestroyDecodeContext(context); }
    ICodec_Jbig2Module* module = nullptr;
  };
  using ContextPtr = std::unique_ptr<CCodec_Jbig2Context, ContextDestroyer>;
  // Where a document keeps the symbol dictionaries of its globals. It starts empty and is filled on first use.
  using CacheSlot = std::shared_ptr<CJBig2_SymbolDictCache>;

  virtual ~ICodec_Jbig2Module() = default;

  virtual std::optional<Jbig2Page> DecodeFile(IQX_FileRead& file) = 0;
  // A failure leaves the destination partly written, here and in the pausable form.
  [[nodiscard]] virtual bool DecodeEmbedded(const Jbig2Source& source, const Jbig2Destination& destination) = 0;

  // Null when memory is short.
  virtual ContextPtr CreateDecodeContext() = 0;
  // `page` is filled by the call that answers Finished, and must live until then.
  [[nodiscard]] virtual Jbig2Progress StartDecodeFile(CCodec_Jbig2Context* context, IQX_FileRead& file, Jbig2Page& page,
                                                      IQX_Pause* pause) = 0;
  // The cache, and the bytes that `source` and `destination` point to, must live as long as the context is used.
  [[nodiscard]] virtual Jbig2Progress StartDecodeEmbedded(CCodec_Jbig2Context* context, CacheSlot& cache,
                                                          const Jbig2Source& source,
                                                          const Jbig2Destination& destination, IQX_Pause* pause) = 0;
  [[nodiscard]] virtual Jbig2Progress ContinueDecode(CCodec_Jbig2Context* context, IQX_Pause* pause) = 0;
  // Only after a start that answered Finished itself, and not for random-access files or several global segments.
  virtual std::optional<Jbig2SegmentData> GetPageInfo(CCodec_Jbig2Context* context) = 0;
  // What a ContextPtr does when it lets go.
  virtual void DestroyDecodeContext(CCodec_Jbig2Context* context) = 0;
};

class CCodec_Jbig2Module final : public ICodec_Jbig2Module {
 public:
  static CJBig2_SymbolDictCache& GetSymbolDictCache(CacheSlot& slot);

  std::optional<Jbig2Page> DecodeFile(IQX_FileRead& file) override;
  bool DecodeEmbedded(const Jbig2Source& source, const Jbig2Destination& destination) override;
  ContextPtr CreateDecodeContext() override;
  Jbig2Progress StartDecodeFile(CCodec_Jbig2Context* context, IQX_FileRead& file, Jbig2Page& page,
                                IQX_Pause* pause) override;
  Jbig2Progress StartDecodeEmbedded(CCodec_Jbig2Context* context, CacheSlot& cache, const Jbig2Source& source,
                                    const Jbig2Destination& destination, IQX_Pause* pause) override;
  Jbig2Progress ContinueDecode(CCodec_Jbig2Context* context, IQX_Pause* pause) override;
  std::optional<Jbig2SegmentData> GetPageInfo(CCodec_Jbig2Context* context) override;
  void DestroyDecodeContext(CCodec_Jbig2Context* context) override;

 private:
  VUZE_Jbig2Interface messages_;
};
