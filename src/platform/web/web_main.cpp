#include <emscripten.h>

#include <utility>

#include "game/zeltivor_run.h"
#include "platform/web/key_translation.h"
#include "platform/web/web_platform.h"
#include "services/keys.h"

namespace {

zeltivor::web::WebPlatform* running = nullptr;

}  // namespace

// The page's on-screen keys and clicks on the board type through here, as a keyboard would.
extern "C" EMSCRIPTEN_KEEPALIVE void zeltivor_type_character(int character) {
  if (running != nullptr) running->type(zeltivor::ordinaryKey(static_cast<char>(character)));
}

extern "C" EMSCRIPTEN_KEEPALIVE void zeltivor_click(int pictureX) {
  if (running == nullptr) return;
  if (auto key = zeltivor::web::keyForClickAt(pictureX)) running->type(std::move(*key));
}

int main() {
  zeltivor::web::WebPlatform platform;
  running = &platform;
  zeltivor::playZeltivor(platform, &platform);
  running = nullptr;
  return 0;
}
