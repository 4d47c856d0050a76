#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zeltivor {

// Writes whole numbers byte by byte, lowest first, so that what is saved moves between
// machines. The caller sizes the bytes for what it puts.
class LittleEndianWriter {
 public:
  explicit LittleEndianWriter(std::span<std::uint8_t> out) : out_(out) {}
  void put(std::uint64_t value, std::size_t bytes) {
    for (std::size_t index = 0; index < bytes; ++index) {
      out_[at_++] = static_cast<std::uint8_t>(value >> (8 * index));
    }
  }

 private:
  std::span<std::uint8_t> out_;
  std::size_t at_ = 0;
};

// Reads what LittleEndianWriter wrote. The caller checks the size first.
class LittleEndianReader {
 public:
  explicit LittleEndianReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t take(std::size_t bytes) {
    std::uint64_t value = 0;
    for (std::size_t index = 0; index < bytes; ++index) {
      value |= std::uint64_t{bytes_[at_++]} << (8 * index);
    }
    return value;
  }
  std::span<const std::uint8_t> takeBytes(std::size_t count) {
    const auto taken = bytes_.subspan(at_, count);
    at_ += count;
    return taken;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

}  // namespace zeltivor
