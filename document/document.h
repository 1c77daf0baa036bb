#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/containers/attached_data_list.h"
#include "core/memory/shortage_watch.h"
#include "document/file_version.h"
#include "document/objects/objects.h"
#include "document/page_tree.h"

class CJBig2_SymbolDictCache;
class CQX_ChunkStore;
class VUZE_ColorSpace;
class VUZE_DocRenderData;
class VUZE_DocResourceCache;
class VUZE_DocStructData;
class VUZE_Font;
class VUZE_IccProfileRecord;
class VUZE_ImageXObject;
class VUZE_Parser;
class VUZE_Pattern;
class VUZE_StreamReader;

// What the writer adds to the encryption dictionary of a tracked document.
struct DocumentTracking {
  std::optional<bool> is_offline;
  std::optional<CQX_ByteString> envelope;
  // Writes the tracking data even when the metadata is not encrypted.
  bool copy_anyway = false;
};

// One open PDF document: its objects, catalog, pages and caches. A parser makes and owns the document of a file.
// The page list, the store and the caches lock themselves; the objects in them belong to one thread at a time.
class VUZE_Document : public CQX_AttachedDataList {
 public:
  explicit VUZE_Document(VUZE_Parser* parser = nullptr);
  ~VUZE_Document();
  VUZE_Document(const VUZE_Document&) = delete;
  VUZE_Document& operator=(const VUZE_Document&) = delete;

  // Reads the catalog, information dictionary, identifiers and page count through the parser.
  void LoadDoc();
  // For a document without a file: takes dictionaries of its store as catalog and information, and counts the pages.
  void SetRoot(VUZE_Dictionary* root, VUZE_Dictionary* info = nullptr);

  VUZE_Parser* GetParser() const { return parser_; }
  VUZE_IndirectObjectStore& GetStore() { return store_; }
  VUZE_Dictionary* GetRoot() const { return root_; }
  VUZE_Dictionary* GetInfo() const { return info_; }

  // The two elements of the trailer's "ID".
  const CQX_ByteString& GetFirstId() const { return first_id_; }
  const CQX_ByteString& GetSecondId() const { return second_id_; }
  void SetFirstId(const CQX_ByteString& id) { first_id_ = id; }

  // The higher of the document's own version and the parser's.
  int GetFileVersion() const;
  // Answers the version in force; one below 1.0 is ignored.
  int RaiseFileVersion(int version);
  // Whether the file held the catalog's metadata compressed.
  bool IsMetadataCompressed() const { return metadata_compressed_; }
  void SetMetadataCompressed(bool compressed) { metadata_compressed_ = compressed; }
  DocumentTracking& GetTracking() { return tracking_; }
  // Whether memory has run short in the document's lifetime, so that names, strings or objects may have been lost.
  bool HasRunShortOfMemory() const { return shortage_.HasRunShort(); }

  int GetPageCount() const { return pages_.GetPageCount(); }
  // Null outside the document and where the tree is broken.
  VUZE_Dictionary* GetPage(int index) { return pages_.GetPage(index); }

  // Whether a page other than `page` lists the stream in its "Contents".
  bool IsContentStreamShared(uint32_t stream_number, const VUZE_Dictionary& page);
  // Makes the page's "Contents" one stream that no other page uses, for the caller to fill anew: the old content is
  // not kept. Null when "Contents" is neither absent, a stream nor an array.
  VUZE_Stream* GetWritableContentStream(VUZE_Dictionary& page);

  // Loads neither the object nor its data.
  bool IsFormStream(uint32_t number);
  // The form that a reference points to; null for anything else.
  VUZE_Stream* GetFormXObject(const VUZE_Object* reference);
  // Null for null and for a direct object.
  std::unique_ptr<VUZE_Reference> MakeReference(const VUZE_Object* object);
  // Turns the direct streams, dictionaries or both inside the object, and inside all it refers to, into indirect ones.
  void MakeIndirectRecursive(VUZE_Object* object, bool streams, bool dictionaries);
  // Every distinct resource of a category such as "Font" that pages, their forms, patterns, soft masks and annotations
  // list; with `include_form_resources` also those of the interactive form.
  std::vector<VUZE_Object*> CollectResources(CQX_ByteStringView category, bool include_form_resources);

  // Made on first use by the installed modules; null when those make none, or memory is short.
  VUZE_DocResourceCache* GetDocResourceCache();
  VUZE_DocRenderData* GetDocRenderData();

  // The getters of the resource cache, which is built with fonts and pages; null also when there is no cache.
  std::shared_ptr<VUZE_Font> LoadFont(VUZE_Dictionary* font_dict);
  std::shared_ptr<VUZE_StreamReader> LoadFontFile(const VUZE_Stream* stream);
  std::shared_ptr<VUZE_ColorSpace> GetColorSpace(VUZE_Object* object, const VUZE_Dictionary* resources = nullptr);
  std::shared_ptr<VUZE_IccProfileRecord> LoadIccProfile(const VUZE_Stream* stream, size_t components);
  std::shared_ptr<VUZE_Pattern> LoadPattern(VUZE_Object* object, bool is_bare_shading,
                                            const CQX_AffineMatrix& parent_matrix = {});
  std::shared_ptr<VUZE_ImageXObject> LoadImage(VUZE_Stream* stream);

  // Slots for the layers above, empty until they fill them, and emptied before the objects are destroyed.
  std::shared_ptr<CJBig2_SymbolDictCache>& Jbig2SymbolCache() { return jbig2_symbol_cache_; }
  std::shared_ptr<VUZE_DocStructData>& StructData() { return struct_data_; }
  // Where generated content is spooled, if anywhere.
  std::shared_ptr<CQX_ChunkStore>& ChunkStore() { return chunk_store_; }

 private:
  void ScanContentUsage();
  VUZE_Stream* UseAsOnlyContent(VUZE_Dictionary& page, VUZE_Stream& stream);

  VUZE_Parser* const parser_;
  const MemoryShortageWatch shortage_;
  // Before the store, whose streams may live in it.
  std::shared_ptr<CQX_ChunkStore> chunk_store_;
  VUZE_IndirectObjectStore store_;
  PageTree pages_{store_};
  VUZE_Dictionary* root_ = nullptr;
  VUZE_Dictionary* info_ = nullptr;
  CQX_ByteString first_id_;
  CQX_ByteString second_id_;
  int file_version_ = 0;
  bool metadata_compressed_ = false;
  DocumentTracking tracking_;

  // Per content stream, the pages that use it; covers the pages before content_scan_position_.
  std::unordered_map<uint32_t, std::unordered_set<const VUZE_Dictionary*>> content_users_;
  int content_scan_position_ = 0;

  QxMutex resource_cache_mutex_;
  VUZE_DocResourceCache* resource_cache_ = nullptr;
  QxMutex render_data_mutex_;
  VUZE_DocRenderData* render_data_ = nullptr;
  std::shared_ptr<CJBig2_SymbolDictCache> jbig2_symbol_cache_;
  std::shared_ptr<VUZE_DocStructData> struct_data_;
};
