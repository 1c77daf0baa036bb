// Stands in for the optional PKCS #7 library. In the folder that PKCS7_STANDIN_FOLDER names, it knows the one message
// in the file "envelope", answers it with the file "content", and makes the file "freed" when it gets that back.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string PathOf(const char* name) {
  return std::string(std::getenv("PKCS7_STANDIN_FOLDER")) + "/" + name;
}

std::string Read(const char* name) {
  std::ifstream file(PathOf(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

}  // namespace

extern "C" __declspec(dllexport) int DecodeRSAP7EnvelopedData(const char* data, uint32_t size, char** content,
                                                              uint32_t* length) {
  if (std::string(data, size) != Read("envelope"))
    return 1;
  const std::string answer = Read("content");
  *content = new char[answer.size()];
  *length = answer.copy(*content, answer.size());
  return 0;
}

extern "C" __declspec(dllexport) void CryptoFree(char* content) {
  delete[] content;
  std::ofstream(PathOf("freed"));
}
