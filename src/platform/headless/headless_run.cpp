#include "platform/headless/headless_run.h"

#include <filesystem>
#include <sstream>
#include <system_error>
#include <variant>

#include "game/zeltivor_run.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/key_script.h"
#include "platform/picture/png_writer.h"

namespace zeltivor::headless {

int runHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& errors) {
  auto parsed = parseKeyScript(options.keys);
  if (const auto* error = std::get_if<KeyScriptError>(&parsed)) {
    errors << "zeltivor: bad --keys: " << error->message << '\n';
    return 2;
  }
  if (options.screenshotFolder) {
    std::error_code failure;
    std::filesystem::create_directories(*options.screenshotFolder, failure);
    if (failure) {
      errors << "zeltivor: cannot make " << *options.screenshotFolder << ": " << failure.message()
             << '\n';
      return 1;
    }
  }
  HeadlessPlatform platform(
      {options.typist ? options.typist : typedAhead(std::move(std::get<std::vector<Key>>(parsed))),
       options.trace ? &out : nullptr, options.screenshotFolder});
  RunObservers observers;
  if (options.watcher != nullptr) observers.add(*options.watcher);
  // Last, as running out of keys ends a scripted run as well as the program's own exit does.
  observers.add(platform);
  ZeltivorRun run(platform, &observers);
  observers.attach(run);
  run.play();
  out.flush();
  std::string failure = platform.screenshotError().value_or("");
  if (options.screenshot && failure.empty()) {
    failure = writeScreenPng(run.machine().screen(), *options.screenshot);
  }
  if (!failure.empty()) {
    errors << "zeltivor: " << failure << '\n';
    return 1;
  }
  return 0;
}

}  // namespace zeltivor::headless
