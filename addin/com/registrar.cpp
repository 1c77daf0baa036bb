/*
 * Applies a registrar script to the registry. RunRegistrarScript parses one root at a time into a
 * tree of keys and values, and ApplyChildren then walks that tree to write or delete keys. Each
 * root is applied before the next is parsed, so an error in a later root is thrown after the
 * earlier ones have taken effect.
 */
#include "addin/com/registrar.h"

#include <vector>

#include "addin/com/com_error.h"
#include "baselib/win/registry_key.h"
#include "baselib/win/wide_text.h"

namespace {

struct Value {
  std::wstring name;
  bool is_number = false;
  std::wstring text;
};

struct Key {
  std::wstring name;
  bool shared = false;    // NoRemove
  bool replaced = false;  // ForceRemove
  std::vector<Value> values;
  std::vector<Key> children;
};

// A recursive parser that keeps only views and references, so the script and the replacements must
// outlive it. Between calls `rest_` is empty or starts at a token.
class ScriptParser {
 public:
  ScriptParser(std::wstring_view script, const std::map<std::wstring, std::wstring>& replacements)
      : rest_(script), replacements_(replacements) {
    SkipBlanks();
  }

  bool AtEnd() const { return rest_.empty(); }

  Key ParseKey() {
    Key key;
    key.shared = Accept(L"NoRemove");
    key.replaced = Accept(L"ForceRemove");
    key.name = Next();
    // A value directly after the key's name is the key's default value, hence the empty name.
    if (Accept(L"="))
      key.values.push_back(ParseValue(L""));
    if (!Accept(L"{"))
      return key;
    // If the closing brace is missing, the script runs out, and ParseKey throws from Next instead
    // of looping forever.
    while (!Accept(L"}")) {
      if (Accept(L"val")) {
        const std::wstring name = Next();
        if (!Accept(L"="))
          throw ComError(E_INVALIDARG);
        key.values.push_back(ParseValue(name));
      } else {
        key.children.push_back(ParseKey());
      }
    }
    return key;
  }

 private:
  static constexpr wchar_t kBlanks[] = L" \t\r\n";

  Value ParseValue(const std::wstring& name) {
    // Any type word other than `d` makes the value a text.
    const bool is_number = Next() == L"d";
    return {name, is_number, Next()};
  }

  bool Accept(std::wstring_view word) {
    // Compares the raw script text, before quotes and replacements are resolved, so a quoted 'val'
    // is a name and not the keyword. Nothing is consumed without a match.
    if (rest_.substr(0, rest_.find_first_of(kBlanks)) != word)
      return false;
    Next();
    return true;
  }

  std::wstring Next() {
    if (AtEnd())
      throw ComError(E_INVALIDARG);
    const size_t quote = rest_.front() == L'\'' ? 1 : 0;
    // For `'a b' c` the closing quote is at index 4, so the token is the 3 units `a b`, and 3 + 2
    // units are removed.
    const std::wstring token(rest_.substr(quote, rest_.find_first_of(quote ? L"'" : kBlanks, quote) - quote));
    rest_.remove_prefix(std::min(rest_.size(), token.size() + 2 * quote));
    SkipBlanks();
    // Only a whole token is replaced, not a placeholder inside a longer text.
    const auto replacement = replacements_.find(token);
    return replacement == replacements_.end() ? token : replacement->second;
  }

  // With only blanks left the search gives npos, and the minimum then removes everything.
  void SkipBlanks() { rest_.remove_prefix(std::min(rest_.size(), rest_.find_first_not_of(kBlanks))); }

  std::wstring_view rest_;
  const std::map<std::wstring, std::wstring>& replacements_;
};

void DeleteKey(HKEY root, const std::wstring& path) {
  const LSTATUS status = RegDeleteTreeW(root, path.c_str());
  // A key that is already gone counts as deleted, so removal can be repeated.
  if (status != ERROR_FILE_NOT_FOUND)
    ThrowIfFailed(HRESULT_FROM_WIN32(status));
}

void WriteKey(HKEY root, const std::wstring& path, const Key& key) {
  // Deleting first clears old values and subkeys that the script no longer names.
  if (key.replaced)
    DeleteKey(root, path);
  const RegistryKey created = RegistryKey::Create(root, path);
  if (!created)
    throw ComError(E_ACCESSDENIED);
  for (const Value& value : key.values) {
    const bool written = value.is_number ? created.WriteNumber(value.name.c_str(), ParseLeadingInt(value.text))
                                         : created.WriteText(value.name.c_str(), value.text);
    if (!written)
      throw ComError(E_ACCESSDENIED);
  }
}

void ApplyChildren(HKEY root, const std::wstring& prefix, const Key& parent, bool add) {
  for (const Key& key : parent.children) {
    const std::wstring path = prefix + key.name;
    // A shared key comes into being with its children, and needs no write access of its own.
    if (add && !key.shared)
      WriteKey(root, path, key);
    // Removal keeps a shared key and visits its children; any other key goes with its whole
    // subtree. Removing `NoRemove CLSID { Item { Sub } }` deletes `CLSID\Item` in one step and
    // leaves `CLSID`.
    if (add || key.shared)
      ApplyChildren(root, path + L"\\", key, add);
    else
      DeleteKey(root, path);
  }
}

}  // namespace

void RunRegistrarScript(std::wstring_view script, const std::map<std::wstring, std::wstring>& replacements, bool add) {
  for (ScriptParser parser(script, replacements); !parser.AtEnd();) {
    const Key root = parser.ParseKey();
    if (root.name != L"HKCR" && root.name != L"HKLM")
      throw ComError(E_INVALIDARG);
    ApplyChildren(root.name == L"HKCR" ? HKEY_CLASSES_ROOT : HKEY_LOCAL_MACHINE, L"", root, add);
  }
}
