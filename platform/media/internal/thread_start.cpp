#include "platform/media/internal/thread_start.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace kvn::media {

namespace {

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) void clearUpperHalves() {
  _mm256_zeroupper();
}

bool hasAvx() {
  static const bool avx = __builtin_cpu_supports("avx");
  return avx;
}
#endif

}  // namespace

void beginEngineThread() {
#if defined(__x86_64__) || defined(__i386__)
  if (hasAvx())
    clearUpperHalves();
#endif
}

}  // namespace kvn::media
