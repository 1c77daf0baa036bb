/*
 * Makes a certificate and its key with openssl and builds PDF files that only the holder of that
 * key can open. Seal wraps the seed and permissions into an envelope, Build derives the file key
 * from that envelope and encrypts the page content, and Open unwraps an envelope again. Build
 * takes the seed from kRecipientData, so its envelope must have been sealed over that same data.
 */
#pragma once

#include "tests/document/pdf_files.h"

namespace test {

// A file encrypted for one certificate with AES, all of it by openssl (ISO 32000-1, 7.6.4).
class CertificatePdf {
 public:
  static constexpr char kContent[] = "% for the holder";
  // The seed, and the permissions 0x0F3C.
  static inline const std::string kRecipientData = std::string("a seed of 20 bytes..") + std::string("\0\0\x0F\x3C", 4);

  CertificatePdf() {
    // With -nodes the key file has no passphrase, so Open can run unattended.
    ToolOutput({"openssl", "req", "-x509", "-newkey", "rsa:1024", "-nodes", "-subj", "/CN=Holder", "-keyout",
                folder_.Path("key.pem"), "-out", folder_.Path("certificate.pem")});
  }

  std::string Seal(const std::string& data) const {
    // Without -binary openssl would rewrite line endings in the data.
    return ToolOutput(
        {"openssl", "cms", "-encrypt", "-binary", "-aes128", "-outform", "DER", folder_.Path("certificate.pem")}, data);
  }

  // Empty for an envelope that is not the holder's.
  std::string Open(const std::string& envelope) const {
    return RunTool({"openssl", "cms", "-decrypt", "-binary", "-inform", "DER", "-inkey", folder_.Path("key.pem")},
                   envelope)
        .out;
  }

  // The first recipient is a stranger.
  static std::string Build(const std::string& envelope, bool aes256, bool encrypt_metadata = true) {
    // The digest must see the recipients in the order and with the bytes of the /Recipients array
    // below. The permissions are not part of it, so only the 20 bytes of the seed are taken.
    const std::string input =
        kRecipientData.substr(0, 20) + "stranger" + envelope + (encrypt_metadata ? "" : "\xFF\xFF\xFF\xFF");
    std::string key = Digest(aes256 ? "-sha256" : "-sha1", input);
    // AES-256 uses the digest as it is. AES-128 cuts it to 16 bytes and makes a key for object 4,
    // generation 0: number and generation, low byte first, then the salt. The content must
    // therefore stay object 4. The length 9 keeps the zero bytes.
    if (!aes256)
      key = Digest("-md5", key.substr(0, 16) + std::string("\4\0\0\0\0sAlT", 9));
    // Exactly one AES block, stored in clear before the cipher text.
    const std::string iv = "sixteen IV bytes";
    const std::string cipher = ToolOutput({"openssl", "enc", aes256 ? "-aes-256-cbc" : "-aes-128-cbc", "-K",
                                           ToHex(AsBytes(key)), "-iv", ToHex(AsBytes(iv))},
                                          kContent);
    const std::string filter = std::string(aes256 ? "/CFM /AESV3" : "/CFM /AESV2") +
                               (encrypt_metadata ? "" : " /EncryptMetadata false") + " /Recipients [(stranger) <" +
                               ToHex(AsBytes(envelope)) + ">]";
    return BuildPdf(OnePageObjects(iv + cipher, "",
                                   {"<< /Filter /Adobe.PubSec /V " + std::string(aes256 ? "5" : "4") +
                                        " /StmF /F /StrF /F /CF << /F 6 0 R >> >>",
                                    "<< " + filter + " >>"}),
                    "/Encrypt 5 0 R");
  }

 private:
  // The raw bytes are needed, not hex digits, since Build cuts them and hashes them again.
  static std::string Digest(const char* algorithm, const std::string& data) {
    return ToolOutput({"openssl", "dgst", algorithm, "-binary"}, data);
  }

  ScratchFolder folder_;
};

}  // namespace test
