#include "services/typed_text.h"

namespace zeltivor {

namespace {

// Code page 437 from 128 to 255. Two bytes a character keep the web page small and the look-up
// plain.
constexpr std::u16string_view CodePage437UpperHalf =
    u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
static_assert(CodePage437UpperHalf.size() == 128);

// The least character written with as many continuation bytes as the index.
constexpr char32_t LeastWithContinuations[] = {0, 0x80, 0x800, 0x10000};

}  // namespace

std::optional<char> codePage437Character(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<char>(character);
  if (character > 0xFFFF) return std::nullopt;
  const std::size_t at = CodePage437UpperHalf.find(static_cast<char16_t>(character));
  if (at == std::u16string_view::npos) return std::nullopt;
  return static_cast<char>(0x80 + at);
}

std::optional<char32_t> Utf8Decoder::take(unsigned char byte) {
  if (left_ > 0 && (byte & 0xC0) == 0x80) {
    character_ = character_ << 6 | (byte & 0x3F);
    if (--left_ > 0 || character_ < least_) return std::nullopt;
    return character_;
  }
  left_ = 0;
  if (byte < 0x80) return byte;
  if (byte < 0xC0 || byte >= 0xF8) return std::nullopt;
  left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
  character_ = byte & (0x3F >> left_);
  least_ = LeastWithContinuations[left_];
  return std::nullopt;
}

std::vector<Key> keysForTypedText(std::string_view utf8) {
  Utf8Decoder decoder;
  std::vector<Key> keys;
  for (const char byte : utf8) {
    const std::optional<char32_t> character = decoder.take(static_cast<unsigned char>(byte));
    if (!character) continue;
    if (const std::optional<char> code = codePage437Character(*character)) {
      keys.push_back(ordinaryKey(*code));
    }
  }
  return keys;
}

}  // namespace zeltivor
