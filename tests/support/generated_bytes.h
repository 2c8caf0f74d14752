// Bytes that tests send or measure against: long runs of zeros compressed
// small, and the process's resident memory.
#pragma once

#include <gio/gio.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorn::test {

// True in the AddressSanitizer build, whose quarantine keeps freed blocks
// resident for a while.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// The bytes of a text, as a reply body or a file holds them.
inline std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// `size` zero bytes compressed in `format` (a zlib stream for PNG's image
// data, gzip for an HTTP body).
inline std::string compressedZeros(std::size_t size, GZlibCompressorFormat format) {
  GZlibCompressor* compressor = g_zlib_compressor_new(format, 9);
  GOutputStream* memory = g_memory_output_stream_new_resizable();
  GOutputStream* out = g_converter_output_stream_new(memory, G_CONVERTER(compressor));
  const std::vector<char> zeros(64 * 1024, 0);
  for (std::size_t done = 0; done < size; done += zeros.size()) {
    g_output_stream_write_all(out, zeros.data(), std::min(zeros.size(), size - done), nullptr, nullptr, nullptr);
  }
  g_output_stream_close(out, nullptr, nullptr);
  std::string result(static_cast<const char*>(g_memory_output_stream_get_data(G_MEMORY_OUTPUT_STREAM(memory))),
                     g_memory_output_stream_get_data_size(G_MEMORY_OUTPUT_STREAM(memory)));
  g_object_unref(out);
  g_object_unref(memory);
  g_object_unref(compressor);
  return result;
}

}  // namespace vorn::test
