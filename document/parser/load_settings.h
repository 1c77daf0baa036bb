#pragma once

#include <cstdint>

// How much of a file a parser keeps in memory.
struct VUZE_ParserLoadSettings {
  // A longer stream stays in the file and is read from there whenever its data is asked for, so that a page's large
  // content is not held whole while it is parsed and written anew.
  uint32_t max_in_memory_stream_length = 1 << 20;
  // So does every stream, once more than this has been read into memory.
  uint32_t in_memory_total_budget = 300 << 20;
  // The size of a cache between the file and the parser; 0 for none.
  uint64_t read_cache_capacity = 0;
};
