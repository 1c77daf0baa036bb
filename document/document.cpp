#include "document/document.h"

#include <algorithm>

#include "document/module_manager.h"
#include "document/objects/traversal.h"
#include "document/parser/parser.h"

VUZE_Document::VUZE_Document(VUZE_Parser* parser) : parser_(parser), store_(parser) {}

VUZE_Document::~VUZE_Document() {
  ClearAll();
  if (const VUZE_ModuleManager* manager = VUZE_ModuleManager::Get()) {
    // Stock fonts may hold resources of the cache, so they go first.
    manager->GetPageModule()->ClearStockFont(*this);
    if (resource_cache_)
      manager->GetPageModule()->ReleaseDoc(*this);
    if (render_data_)
      manager->GetRenderModule()->DestroyDocRenderData(render_data_);
  }
}

void VUZE_Document::LoadDoc() {
  store_.RaiseLastObjNum(parser_->GetLastObjNum());
  const VUZE_Object* root = store_.GetIndirectObject(parser_->GetRootObjNum());
  const VUZE_Object* info = root ? store_.GetIndirectObject(parser_->GetInfoObjNum()) : nullptr;
  SetRoot(root ? root->GetDict() : nullptr, info ? ObjectCast<VUZE_Dictionary>(info->GetDirect()) : nullptr);
  const VUZE_Array* id = parser_->GetIDArray();
  first_id_ = id ? id->GetStringAt(0) : CQX_ByteString();
  second_id_ = id ? id->GetStringAt(1) : CQX_ByteString();
}

void VUZE_Document::SetRoot(VUZE_Dictionary* root, VUZE_Dictionary* info) {
  root_ = root;
  info_ = info;
  pages_.Load(root);
  content_users_.clear();
  content_scan_position_ = 0;
}

int VUZE_Document::GetFileVersion() const {
  const CQX_MutexGuard lock(store_);
  return std::max(file_version_, parser_ ? parser_->GetFileVersion() : 0);
}

int VUZE_Document::RaiseFileVersion(int version) {
  // Every thread that parses a page may call this.
  const CQX_MutexGuard lock(store_);
  if (version >= kPdfVersion10)
    file_version_ = std::max(file_version_, version);
  return GetFileVersion();
}

void VUZE_Document::ScanContentUsage() {
  for (; content_scan_position_ < GetPageCount(); ++content_scan_position_) {
    const VUZE_Dictionary* page = GetPage(content_scan_position_);
    if (!page)
      continue;
    // Going by the references spares loading the streams of every page.
    const auto note = [&](const VUZE_Object& content) {
      const auto* reference = content.As<VUZE_Reference>();
      if (!reference)
        return;
      const VUZE_Object* target = content.GetDirectType() == ObjectKind::Reference ? content.GetDirect() : nullptr;
      content_users_[target ? target->GetObjNum() : reference->GetRefObjNum()].insert(page);
    };
    const VUZE_Object* contents = page->GetElement("Contents");
    const bool may_be_array = contents && contents->GetDirectType() != ObjectKind::Dictionary;
    if (const VUZE_Array* array = may_be_array ? page->GetArray("Contents") : nullptr) {
      ForEachMember(*array, note);
    } else if (contents) {
      note(*contents);
    }
  }
}

bool VUZE_Document::IsContentStreamShared(uint32_t stream_number, const VUZE_Dictionary& page) {
  ScanContentUsage();
  const auto users = content_users_.find(stream_number);
  return users != content_users_.end() && users->second.size() > users->second.count(&page);
}

VUZE_Stream* VUZE_Document::UseAsOnlyContent(VUZE_Dictionary& page, VUZE_Stream& stream) {
  const uint32_t number = store_.MakeIndirect(stream);
  if (page.GetRefObjNum("Contents") != number)
    page.SetAtReference("Contents", store_, number);
  content_users_[number].insert(&page);
  return &stream;
}

VUZE_Stream* VUZE_Document::GetWritableContentStream(VUZE_Dictionary& page) {
  VUZE_Object* contents = page.GetElementValue("Contents");
  std::vector<VUZE_Stream*> streams;
  if (const auto* array = ObjectCast<VUZE_Array>(contents)) {
    for (size_t i = 0; i < array->size(); ++i)
      streams.push_back(array->GetStreamAt(i));
  } else if (contents && !contents->Is<VUZE_Null>()) {
    if (!contents->Is<VUZE_Stream>())
      return nullptr;
    streams.push_back(contents->AsStream());
  }

  VUZE_Stream* writable = nullptr;
  for (VUZE_Stream* stream : streams) {
    if (!stream)
      continue;
    if (IsContentStreamShared(stream->GetObjNum(), page)) {
      content_users_[stream->GetObjNum()].erase(&page);
    } else if (stream == streams.front()) {
      writable = stream;
    } else {
      stream->ClearData();
    }
  }
  return UseAsOnlyContent(page, writable ? *writable : *store_.Adopt(std::make_unique<VUZE_Stream>()));
}

bool VUZE_Document::IsFormStream(uint32_t number) {
  const CQX_MutexGuard lock(store_);
  const VUZE_Object* loaded = store_.FindLoadedObject(number);
  if (!loaded)
    return parser_ && parser_->IsFormStream(number);
  return loaded->Is<VUZE_Stream>() && loaded->GetDict()->GetStringView("Subtype") == "Form";
}

VUZE_Stream* VUZE_Document::GetFormXObject(const VUZE_Object* reference) {
  const auto* link = ObjectCast<VUZE_Reference>(reference);
  return link && IsFormStream(link->GetRefObjNum()) ? ObjectCast<VUZE_Stream>(link->Resolve()) : nullptr;
}

std::unique_ptr<VUZE_Reference> VUZE_Document::MakeReference(const VUZE_Object* object) {
  if (!object || !object->IsIndirect())
    return nullptr;
  return PDF_NewReference(&store_, object->GetObjNum(), parser_ ? parser_->GetObjectGenNum(object->GetObjNum()) : 0);
}

void VUZE_Document::MakeIndirectRecursive(VUZE_Object* object, bool streams, bool dictionaries) {
  std::unordered_set<const VUZE_Object*> visited;
  std::vector<const VUZE_Object*> pending = {object};
  while (!pending.empty()) {
    const VUZE_Object* container = pending.back() ? pending.back()->GetDirect() : nullptr;
    pending.pop_back();
    if (!container || !visited.insert(container).second)
      continue;
    ForEachMember(*container, [&](VUZE_Object& member) {
      if ((streams && member.Is<VUZE_Stream>()) || (dictionaries && member.Is<VUZE_Dictionary>()))
        store_.MakeIndirect(member);
      pending.push_back(&member);
    });
  }
}

VUZE_DocResourceCache* VUZE_Document::GetDocResourceCache() {
  const CQX_MutexGuard lock(resource_cache_mutex_);
  const VUZE_ModuleManager* manager = VUZE_ModuleManager::Get();
  if (!resource_cache_ && manager)
    resource_cache_ = manager->GetPageModule()->CreateDocResourceCache(*this);
  return resource_cache_;
}

VUZE_DocRenderData* VUZE_Document::GetDocRenderData() {
  const CQX_MutexGuard lock(render_data_mutex_);
  const VUZE_ModuleManager* manager = VUZE_ModuleManager::Get();
  if (!render_data_ && manager)
    render_data_ = manager->GetRenderModule()->CreateDocRenderData(*this);
  return render_data_;
}
