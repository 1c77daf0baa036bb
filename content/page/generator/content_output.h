#pragma once

#include <map>
#include <utility>

#include "content/page/content_holder.h"
#include "core/containers/text_buffer.h"

namespace content {

// The text of generated content, and the holder in whose resources its names are entered and recorded.
class Output : public CQX_ByteTextBuffer {
 public:
  explicit Output(VUZE_ContentHolder& holder) : holder_(holder) {}

  VUZE_ContentHolder& holder() const { return holder_; }

  // Both append the slash and the escaped name, and note that the content uses it.
  Output& AppendResource(VUZE_Object& resource, ResourceType type);
  Output& AppendUsedName(const CQX_ByteString& name);

 private:
  VUZE_ContentHolder& holder_;
  std::map<std::pair<const VUZE_Object*, ResourceType>, CQX_ByteString> escaped_names_;
};

}  // namespace content
