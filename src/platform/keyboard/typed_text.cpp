#include "platform/keyboard/typed_text.h"

#include <iconv.h>

#include <cerrno>
#include <string>

namespace zeltivor {

namespace {

// The C library's converter (glibc's and the browser build's musl both know code page 437),
// open for as long as it is needed.
class CodePage437Converter {
 public:
  CodePage437Converter() : converter_(iconv_open("CP437", "UTF-8")) {}
  ~CodePage437Converter() {
    if (ready()) iconv_close(converter_);
  }
  CodePage437Converter(const CodePage437Converter&) = delete;
  CodePage437Converter& operator=(const CodePage437Converter&) = delete;

  bool ready() const { return converter_ != reinterpret_cast<iconv_t>(-1); }

  // Converts what it can; a byte that starts no character the code page has is skipped.
  std::string convert(std::string_view utf8) {
    std::string out(utf8.size(), '\0');  // never longer than its UTF-8
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* written = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
      if (iconv(converter_, &in, &inLeft, &written, &outLeft) != static_cast<std::size_t>(-1)) {
        break;
      }
      if (errno != EILSEQ && errno != EINVAL) break;
      ++in;
      --inLeft;
    }
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  iconv_t converter_;
};

bool isPrintable(char code) {
  const auto byte = static_cast<unsigned char>(code);
  return byte >= 0x20 && byte != 0x7F;
}

}  // namespace

std::vector<Key> keysForTypedText(std::string_view utf8) {
  CodePage437Converter converter;
  std::vector<Key> keys;
  if (!converter.ready()) return keys;
  for (const char code : converter.convert(utf8)) {
    if (isPrintable(code)) keys.push_back(ordinaryKey(code));
  }
  return keys;
}

}  // namespace zeltivor
