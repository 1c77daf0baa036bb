/*
 * Writes resource names into content and has the holder record them as used. An object's escaped
 * name is kept for each resource type, so a repeated use skips the naming and the recording.
 */
#include "content/page/generator/content_output.h"

#include "content/page/generator/resource_naming.h"
#include "document/syntax/names.h"

namespace content {

Output& Output::AppendResource(VUZE_Object& resource, ResourceType type) {
  const auto [entry, is_new] = escaped_names_.try_emplace({&resource, type});
  if (is_new) {
    const CQX_ByteString name = PDF_ResourceName(holder_, resource, type);
    holder_.RecordName(name);
    entry->second = PDF_NameEncode(name);
  }
  *this << '/' << entry->second;
  return *this;
}

Output& Output::AppendUsedName(const CQX_ByteString& name) {
  holder_.RecordName(name);
  *this << '/' << PDF_NameEncode(name);
  return *this;
}

}  // namespace content
