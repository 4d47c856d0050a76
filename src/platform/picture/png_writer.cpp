#include "platform/picture/png_writer.h"

#include <png.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "services/palette.h"
#include "shown_argument.h"

namespace zeltivor {

namespace {

// The name the picture is written under until it is complete: beside the target, so that the
// rename stays on one file system, and never one a reader would take for a picture.
std::string temporaryNameFor(const std::string& path) {
  return path + ".part-" + std::to_string(getpid());
}

std::string writeFailure(const std::string& path, int error) {
  return "cannot write " + shownPath(path) + ": " + std::strerror(error);
}

// What a failed call left in errno; some failures of libpng leave nothing there.
int errnoOrIo() {
  return errno != 0 ? errno : EIO;
}

// Writes and closes the file; the error that stopped it, or 0. Closing can be where a full disk
// shows: the last bytes go out then.
int writeAndClose(const Screen& screen, std::FILE* file) {
  errno = 0;
  int error = writeScreenPng(screen, file) ? 0 : errnoOrIo();
  if (std::fclose(file) != 0 && error == 0) error = errnoOrIo();
  return error;
}

std::string writeInPlace(const Screen& screen, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return writeFailure(path, errno);
  const int error = writeAndClose(screen, file);
  return error != 0 ? writeFailure(path, error) : "";
}

}  // namespace

bool writeScreenPng(const Screen& screen, std::FILE* file) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, ScreenWidth, ScreenHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::array<png_color, 4> colours{};
  const auto& palette = PaletteColours[screen.palette()];
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
  }
  png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  png_write_info(png, info);
  for (int y = 0; y < ScreenHeight; ++y) {
    png_write_row(png, &screen.picture()[y * ScreenWidth]);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fflush(file) == 0 && std::ferror(file) == 0;
}

std::string writeScreenPng(const Screen& screen, const std::string& path) {
  std::error_code ignored;
  const std::filesystem::file_status status = std::filesystem::status(path, ignored);
  // A device or a pipe is written as it is; renaming onto it would replace it.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return writeInPlace(screen, path);
  }
  // Through a link, the file it names is replaced, not the link.
  const std::string target =
      std::filesystem::is_symlink(std::filesystem::symlink_status(path, ignored))
          ? std::filesystem::canonical(path, ignored).string()
          : path;
  const std::string temporary = temporaryNameFor(target);
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return writeFailure(path, errno);
  if (const int error = writeAndClose(screen, file); error != 0) {
    std::remove(temporary.c_str());
    return writeFailure(path, error);
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    std::remove(temporary.c_str());
    return writeFailure(path, error);
  }
  return {};
}

}  // namespace zeltivor
