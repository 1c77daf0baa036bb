#include <benchmark/benchmark.h>

#include <vector>

#include "core/crypto/aes.h"
#include "core/crypto/md5.h"
#include "core/crypto/rc4.h"
#include "core/crypto/sha.h"

namespace {

// Each benchmark is named as `openssl speed -evp` names the algorithm. crypto_suite.py has the same size.
constexpr size_t kMessageSize = 16384;
constexpr std::array<uint8_t, 16> kKey = {1, 2, 3};

void Repeat(benchmark::State& state, auto process) {
  std::vector<uint8_t> message(kMessageSize, 0x5A);
  for (auto _ : state) {
    process(message);
    benchmark::ClobberMemory();
  }
}

void Aes(benchmark::State& state) {
  CQX_AesContext context;
  if (QxAesSetKey(context, kAesBlockSize, kKey))
    Repeat(state, [&](std::span<uint8_t> message) { QxAesEncrypt(context, message, message); });
}
BENCHMARK(Aes)->Name("aes-128-cbc");

void Rc4(benchmark::State& state) {
  CQX_Rc4Context context;
  QxRc4Init(context, kKey);
  Repeat(state, [&](std::span<uint8_t> message) { QxRc4Process(context, message); });
}
BENCHMARK(Rc4)->Name("rc4");

BENCHMARK_CAPTURE(Repeat, , QxMd5Digest)->Name("md5");
BENCHMARK_CAPTURE(Repeat, , QxSha256Digest)->Name("sha256");

}  // namespace
