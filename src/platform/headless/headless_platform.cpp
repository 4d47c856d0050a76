#include "platform/headless/headless_platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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

std::optional<Cycles> ScriptFeed::nextKeyAt(Cycles now) {
  if (!next_) next_ = keys_();
  if (!next_) return std::nullopt;
  return now;
}

Key ScriptFeed::takeKey() {
  return std::exchange(next_, std::nullopt).value_or(Key{});
}

HeadlessPlatform::HeadlessPlatform(Settings settings) : settings_(std::move(settings)) {}

void HeadlessPlatform::keyWaitBegins(const Screen& screen) {
  ++keyWaits_;
  traceLine("wait");
  if (!settings_.screenshotFolder) return;
  char name[16];
  std::snprintf(name, sizeof name, "/%04d.png", keyWaits_);
  const std::string error = writeScreenPng(screen, *settings_.screenshotFolder + name);
  if (error.empty()) return;
  if (!firstScreenshotError_) firstScreenshotError_ = error;
  ++screenshotsFailed_;
}

void HeadlessPlatform::keyTaken(const Key& key) {
  if (settings_.trace) traceLine("key " + formatKey(key));
}

void HeadlessPlatform::textRowChanged(int row, const Screen& screen) {
  if (settings_.trace && (row == 1 || row == StatusLineRow)) {
    traceLine("row " + std::to_string(row) + " \"" + screen.rowText(row) + "\"");
  }
}

void HeadlessPlatform::toneRequested(int frequencyHz, int durationIn32ndTicks) {
  if (settings_.trace) {
    traceLine("tone " + std::to_string(frequencyHz) + " " + std::to_string(durationIn32ndTicks));
  }
}

void HeadlessPlatform::programEnds(const Screen& /*screen*/) {
  traceLine("exit");
}

void HeadlessPlatform::keysRanOut() {
  writeTraceLine("end");
}

bool HeadlessPlatform::writeTraceLine(const std::string& line) {
  if (!settings_.trace || traceError_) return !traceError_;
  errno = 0;
  *settings_.trace << line << '\n';
  if (*settings_.trace) return true;
  noteTraceFailure();
  return false;
}

void HeadlessPlatform::traceLine(const std::string& line) {
  // A trace with lines missing is no record of the run: the run ends with the first that fails.
  if (!writeTraceLine(line)) throw ProgramStopped{};
}

void HeadlessPlatform::finishTrace() {
  if (!settings_.trace || traceError_) return;
  errno = 0;
  settings_.trace->flush();
  if (!*settings_.trace) noteTraceFailure();
}

void HeadlessPlatform::noteTraceFailure() {
  traceError_ = std::string("cannot write the trace: ") +
                (errno != 0 ? std::strerror(errno) : "the output refused it");
}

std::vector<std::string> HeadlessPlatform::failures() const {
  std::vector<std::string> failures;
  if (traceError_) failures.push_back(*traceError_);
  if (firstScreenshotError_) {
    std::string failure = *firstScreenshotError_;
    if (screenshotsFailed_ > 1) {
      failure += " (and " + std::to_string(screenshotsFailed_ - 1) + " more pictures)";
    }
    failures.push_back(std::move(failure));
  }
  return failures;
}

}  // namespace zeltivor::headless
