#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "content/page/form_xobject.h"
#include "content/page/parser/parse_session.h"
#include "core/memory/heap_array.h"

class VUZE_ContentInterpreter;
class VUZE_Page;
class VUZE_StreamFilter;

// Feeds the content streams of one holder to an interpreter, a chunk at a time. It is started once, and then continued
// until it no longer answers Parsing. The objects made before a failure stay in the holder.
class VUZE_ContentLoader : public CQX_Object {
 public:
  static constexpr size_t kChunkSize = 20480;

  VUZE_ContentLoader();
  ~VUZE_ContentLoader();

  void StartPage(VUZE_Page& page, const ParseOptions& options);
  void StartForm(VUZE_FormXObject& form, const FormParseArguments& arguments);
  ParseState Continue(IQX_Pause* pause);

 private:
  ParseState ReadStreams(IQX_Pause* pause);
  bool ReadChunk();

  std::optional<ParseSession> own_session_;
  std::unique_ptr<VUZE_ContentInterpreter> interpreter_;
  Type3GlyphMetrics* glyph_ = nullptr;
  VUZE_TextPlace* text_place_ = nullptr;
  std::vector<const VUZE_Stream*> streams_;
  size_t stream_index_ = 0;
  std::unique_ptr<VUZE_StreamFilter> reader_;
  HeapBytes chunk_;
};
