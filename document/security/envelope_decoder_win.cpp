#include <windows.h>
// After windows.h, on which they depend.
#include <ncrypt.h>
#include <wincrypt.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

#include "core/memory/heap_array.h"
#include "document/security/envelope_decoder.h"

namespace {

constexpr wchar_t kCoreLibrary[] = L"Pkcs7Core.dll";
constexpr wchar_t kCompanionLibrary[] = L"Pkcs7WinCrypt.dll";
constexpr DWORD kMaxPathLength = 32768;

using DecodeEntry = int(const uint8_t* data, uint32_t size, uint8_t** content, uint32_t* content_length);
using FreeEntry = void(void* block);

// Runs an action at the end of a scope.
template <class Action>
class Finally {
 public:
  explicit Finally(Action action) : action_(action) {}
  ~Finally() { action_(); }
  Finally(const Finally&) = delete;
  Finally& operator=(const Finally&) = delete;

 private:
  Action action_;
};

// A library that is never searched for in the current folder or along the path.
class Library {
 public:
  static Library FromSystemFolder(const wchar_t* name) {
    return Library(LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  }

  static Library BesideOwnModule(const wchar_t* name) {
    HMODULE own = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            kCoreLibrary, &own))
      return Library(nullptr);
    std::wstring path(kMaxPathLength, L'\0');
    path.resize(GetModuleFileNameW(own, path.data(), kMaxPathLength));
    const size_t separator = path.rfind(L'\\');
    if (separator == path.npos)
      return Library(nullptr);
    path.replace(separator + 1, path.npos, name);
    return Library(
        LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
  }

  explicit operator bool() const { return module_ != nullptr; }

  // False when the library or the entry is missing.
  template <class Function>
  bool Find(const char* name, Function*& entry) const {
    entry =
        module_ ? reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module_.get(), name))) : nullptr;
    return entry != nullptr;
  }

 private:
  explicit Library(HMODULE module) : module_(module, &FreeLibrary) {}

  std::unique_ptr<std::remove_pointer_t<HMODULE>, decltype(&FreeLibrary)> module_;
};

// Loaded for one call only: few files are encrypted for certificates, and the host should not carry these otherwise.
struct CryptoApi {
  bool Load() {
    return crypt32.Find("CertOpenSystemStoreA", CertOpenSystemStoreA) &&
           crypt32.Find("CertCloseStore", CertCloseStore) &&
           crypt32.Find("CryptMsgOpenToDecode", CryptMsgOpenToDecode) &&
           crypt32.Find("CryptMsgUpdate", CryptMsgUpdate) && crypt32.Find("CryptMsgGetParam", CryptMsgGetParam) &&
           crypt32.Find("CryptMsgControl", CryptMsgControl) && crypt32.Find("CryptMsgClose", CryptMsgClose) &&
           crypt32.Find("CertGetSubjectCertificateFromStore", CertGetSubjectCertificateFromStore) &&
           crypt32.Find("CryptAcquireCertificatePrivateKey", CryptAcquireCertificatePrivateKey) &&
           crypt32.Find("CertFreeCertificateContext", CertFreeCertificateContext) &&
           advapi32.Find("CryptReleaseContext", CryptReleaseContext) &&
           ncrypt.Find("NCryptFreeObject", NCryptFreeObject);
  }

  Library crypt32 = Library::FromSystemFolder(L"crypt32.dll");
  Library advapi32 = Library::FromSystemFolder(L"advapi32.dll");
  Library ncrypt = Library::FromSystemFolder(L"ncrypt.dll");
  decltype(&::CertOpenSystemStoreA) CertOpenSystemStoreA = nullptr;
  decltype(&::CertCloseStore) CertCloseStore = nullptr;
  decltype(&::CryptMsgOpenToDecode) CryptMsgOpenToDecode = nullptr;
  decltype(&::CryptMsgUpdate) CryptMsgUpdate = nullptr;
  decltype(&::CryptMsgGetParam) CryptMsgGetParam = nullptr;
  decltype(&::CryptMsgControl) CryptMsgControl = nullptr;
  decltype(&::CryptMsgClose) CryptMsgClose = nullptr;
  decltype(&::CertGetSubjectCertificateFromStore) CertGetSubjectCertificateFromStore = nullptr;
  decltype(&::CryptAcquireCertificatePrivateKey) CryptAcquireCertificatePrivateKey = nullptr;
  decltype(&::CertFreeCertificateContext) CertFreeCertificateContext = nullptr;
  decltype(&::CryptReleaseContext) CryptReleaseContext = nullptr;
  decltype(&::NCryptFreeObject) NCryptFreeObject = nullptr;
};

// The length of the content, here and below.
using Decoded = std::optional<uint32_t>;

Decoded DecodeWithLibrary(DecodeEntry* decode, FreeEntry* free_block, std::span<const uint8_t> envelope,
                          std::span<uint8_t> content) {
  uint8_t* block = nullptr;
  uint32_t length = 0;
  if (decode(envelope.data(), static_cast<uint32_t>(envelope.size()), &block, &length) != 0 || !block)
    return std::nullopt;
  const std::unique_ptr<uint8_t, FreeEntry*> owner(block, free_block);
  length = std::min(length, static_cast<uint32_t>(content.size()));
  std::copy_n(block, length, content.begin());
  return length != 0 ? Decoded(length) : std::nullopt;
}

PCCERT_CONTEXT FindCertificate(const CryptoApi& api, HCERTSTORE store, HCRYPTMSG message, DWORD recipient) {
  DWORD size = 0;
  HeapBytes info;
  if (!api.CryptMsgGetParam(message, CMSG_RECIPIENT_INFO_PARAM, recipient, nullptr, &size) ||
      size < sizeof(CERT_INFO) || !info.Allocate(size) ||
      !api.CryptMsgGetParam(message, CMSG_RECIPIENT_INFO_PARAM, recipient, info.data(), &size))
    return nullptr;
  return api.CertGetSubjectCertificateFromStore(store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING,
                                                reinterpret_cast<CERT_INFO*>(info.data()));
}

Decoded DecryptForRecipient(const CryptoApi& api, HCERTSTORE store, HCRYPTMSG message, DWORD recipient,
                            std::span<uint8_t> content) {
  const PCCERT_CONTEXT certificate = FindCertificate(api, store, message, recipient);
  if (!certificate)
    return std::nullopt;
  const Finally free_certificate([&] { api.CertFreeCertificateContext(certificate); });

  HCRYPTPROV_OR_NCRYPT_KEY_HANDLE key = 0;
  DWORD key_kind = 0;
  BOOL owns_key = FALSE;
  if (!api.CryptAcquireCertificatePrivateKey(certificate, CRYPT_ACQUIRE_ALLOW_NCRYPT_KEY_FLAG, nullptr, &key, &key_kind,
                                             &owns_key))
    return std::nullopt;
  const Finally free_key([&] {
    if (owns_key && key_kind == CERT_NCRYPT_KEY_SPEC) {
      api.NCryptFreeObject(key);
    } else if (owns_key) {
      api.CryptReleaseContext(key, 0);
    }
  });

  CMSG_CTRL_DECRYPT_PARA request = {sizeof request, {key}, key_kind, recipient};
  auto length = static_cast<DWORD>(content.size());
  if (!api.CryptMsgControl(message, 0, CMSG_CTRL_DECRYPT, &request) ||
      !api.CryptMsgGetParam(message, CMSG_CONTENT_PARAM, 0, content.data(), &length))
    return std::nullopt;
  return length;
}

Decoded PDF_DecodePkcs7Envelope(const CryptoApi& api, HCERTSTORE store, std::span<const uint8_t> envelope,
                                std::span<uint8_t> content) {
  const HCRYPTMSG message = api.CryptMsgOpenToDecode(PKCS_7_ASN_ENCODING, 0, 0, 0, nullptr, nullptr);
  if (!message)
    return std::nullopt;
  const Finally close_message([&] { api.CryptMsgClose(message); });

  DWORD count = 0;
  DWORD size = sizeof count;
  if (!api.CryptMsgUpdate(message, envelope.data(), static_cast<DWORD>(envelope.size()), TRUE) ||
      !api.CryptMsgGetParam(message, CMSG_RECIPIENT_COUNT_PARAM, 0, &count, &size))
    return std::nullopt;
  Decoded decoded;
  for (DWORD recipient = 0; recipient < count && !decoded; ++recipient)
    decoded = DecryptForRecipient(api, store, message, recipient, content);
  return decoded;
}

Decoded DecodeWithPersonalStore(std::span<const uint8_t> envelope, std::span<uint8_t> content) {
  CryptoApi api;
  const HCERTSTORE store = api.Load() ? api.CertOpenSystemStoreA(0, "MY") : nullptr;
  if (!store)
    return std::nullopt;
  const Finally close_store([&] { api.CertCloseStore(store, CERT_CLOSE_STORE_FORCE_FLAG); });
  return PDF_DecodePkcs7Envelope(api, store, envelope, content);
}

}  // namespace

bool PDF_DecodeEnvelopedData(const uint8_t* data, uint32_t size, uint8_t* content, uint32_t* content_length) {
  const Library core = Library::BesideOwnModule(kCoreLibrary);
  const Library companion = Library::BesideOwnModule(kCompanionLibrary);
  DecodeEntry* decode = nullptr;
  FreeEntry* free_block = nullptr;
  const bool has_library =
      core && companion.Find("DecodeRSAP7EnvelopedData", decode) && companion.Find("CryptoFree", free_block);
  const Decoded decoded = has_library ? DecodeWithLibrary(decode, free_block, {data, size}, {content, *content_length})
                                      : DecodeWithPersonalStore({data, size}, {content, *content_length});
  if (decoded)
    *content_length = *decoded;
  return decoded.has_value();
}
