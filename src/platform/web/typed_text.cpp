#include "platform/web/typed_text.h"

#include <optional>

namespace zeltivor::web {

namespace {

// Code page 437 from 128 to 255, as UTF-8.
constexpr std::string_view CodePage437Upper =
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

// Decodes one UTF-8 character at `at`, moving past it; malformed bytes come out one by one as
// U+FFFD.
char32_t decodeCharacter(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  int continuation = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (continuation < 0) return U'\uFFFD';
  char32_t character = lead & (0x3F >> continuation);
  for (; continuation > 0; --continuation) {
    if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
      return U'\uFFFD';
    }
    character = character << 6 | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  return character;
}

std::optional<char> codePage437(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<char>(character);
  int code = 0x80;
  for (std::size_t at = 0; at < CodePage437Upper.size(); ++code) {
    if (decodeCharacter(CodePage437Upper, at) == character) return static_cast<char>(code);
  }
  return std::nullopt;
}

}  // namespace

std::vector<Key> keysForTypedText(std::string_view utf8) {
  std::vector<Key> keys;
  for (std::size_t at = 0; at < utf8.size();) {
    if (const auto character = codePage437(decodeCharacter(utf8, at))) {
      keys.push_back(ordinaryKey(*character));
    }
  }
  return keys;
}

}  // namespace zeltivor::web
