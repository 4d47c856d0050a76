#include "platform/headless/headless_platform.h"

#include <cassert>
#include <cstdio>

#include "platform/headless/key_script.h"
#include "platform/picture/png_writer.h"
#include "services/screen.h"

namespace zeltivor::headless {

KeySource typedAhead(std::vector<Key> keys) {
  return [keys = std::move(keys), next = std::size_t{0}]() mutable -> std::optional<Key> {
    if (next == keys.size()) return std::nullopt;
    return std::move(keys[next++]);
  };
}

HeadlessPlatform::HeadlessPlatform(Settings settings) : settings_(std::move(settings)) {}

void HeadlessPlatform::pumpEvents(KeyQueue& keys) {
  if (!keys.empty()) return;
  if (auto key = settings_.keys()) keys.push_back(std::move(*key));
}

void HeadlessPlatform::sleepUntil(std::optional<Cycles> deadline) {
  // With every key typed ahead, only timed waits can happen: an empty poll ends the run.
  assert(deadline && "a headless run never waits for a key that cannot come");
  if (deadline && *deadline > now_) now_ = *deadline;
}

void HeadlessPlatform::keyWaitBegins(const Screen& screen) {
  ++keyWaits_;
  traceLine("wait");
  if (!settings_.screenshotFolder) return;
  char name[16];
  std::snprintf(name, sizeof name, "/%04d.png", keyWaits_);
  const std::string error = writeScreenPng(screen, *settings_.screenshotFolder + name);
  if (!error.empty() && !screenshotError_) screenshotError_ = error;
}

void HeadlessPlatform::keyTaken(const Key& key) {
  traceLine("key " + formatKey(key));
}

void HeadlessPlatform::keyPollFoundNothing() {
  traceLine("end");
  throw ProgramStopped{};
}

void HeadlessPlatform::textRowChanged(int row, const Screen& screen) {
  if (row == 1 || row == StatusLineRow) {
    traceLine("row " + std::to_string(row) + " \"" + screen.rowText(row) + "\"");
  }
}

void HeadlessPlatform::toneRequested(int frequencyHz, int durationIn32ndTicks) {
  traceLine("tone " + std::to_string(frequencyHz) + " " + std::to_string(durationIn32ndTicks));
}

void HeadlessPlatform::programEnds(const Screen& /*screen*/) {
  traceLine("exit");
}

void HeadlessPlatform::traceLine(const std::string& line) {
  if (settings_.trace) *settings_.trace << line << '\n';
}

}  // namespace zeltivor::headless
