#include "platform/headless/headless_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <regex>
#include <system_error>
#include <variant>

#include "game/run_watcher.h"
#include "game/zeltivor_run.h"
#include "output_file.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/key_script.h"
#include "platform/picture/png_writer.h"
#include "platform/posix/folder_lock.h"
#include "shown_argument.h"

namespace zeltivor::headless {

namespace {

constexpr int Failure = ExitStatus::Failed;
constexpr int UsageError = ExitStatus::UsageError;

// Why a run could not start, and the exit code that says so.
struct StartFailure {
  std::string message;
  int exitCode;
};

// A file of keys open for reading, and the reader that takes keys from it.
struct KeyFile {
  std::ifstream stream;
  std::unique_ptr<KeyScriptReader> reader;
};

// Standard input cannot be read twice: it is kept in a file of its own, removed at once, that
// lives as long as the stream on it.
std::variant<std::string, StartFailure> spoolStandardInput() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  std::string name = (folder / "zeltivor-keys-XXXXXX").string();
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) {
    return StartFailure{
        "cannot keep the keys of standard input: " + std::string(std::strerror(errno)), Failure};
  }
  close(descriptor);
  std::ofstream spool(name, std::ios::binary);
  spool << std::cin.rdbuf();
  spool.flush();
  if (!spool) {
    std::remove(name.c_str());
    return StartFailure{"cannot keep the keys of standard input in " + shownPath(name), Failure};
  }
  return name;
}

// Opens the keys of --keys-file and reads them through once, so that a mistake in them is
// reported before the run starts, as one in --keys is; then they are read again as typed.
std::variant<std::shared_ptr<KeyFile>, StartFailure> openKeyFile(const std::string& path) {
  std::string readFrom = path;
  bool spooled = false;
  if (path == "-") {
    auto kept = spoolStandardInput();
    if (auto* failure = std::get_if<StartFailure>(&kept)) return *failure;
    readFrom = std::get<std::string>(kept);
    spooled = true;
  }
  auto file = std::make_shared<KeyFile>();
  file->stream.open(readFrom, std::ios::binary);
  const int openError = errno;
  if (spooled) std::remove(readFrom.c_str());
  if (!file->stream) {
    return StartFailure{
        "cannot read --keys-file " + shownPath(path) + ": " + std::strerror(openError), Failure};
  }
  KeyScriptReader check(file->stream, KeyScriptReader::LineBreaks::Skipped);
  while (check.next()) {
  }
  if (check.error()) return StartFailure{"bad --keys-file: " + check.error()->message, UsageError};
  if (file->stream.bad()) {
    return StartFailure{"cannot read --keys-file " + shownPath(path), Failure};
  }
  file->stream.clear();
  file->stream.seekg(0);
  file->reader =
      std::make_unique<KeyScriptReader>(file->stream, KeyScriptReader::LineBreaks::Skipped);
  return file;
}

std::variant<KeySource, StartFailure> keySource(const Settings& settings) {
  if (settings.keysFile) {
    auto opened = openKeyFile(*settings.keysFile);
    if (auto* failure = std::get_if<StartFailure>(&opened)) return *failure;
    return KeySource(
        [file = std::get<std::shared_ptr<KeyFile>>(opened)] { return file->reader->next(); });
  }
  auto parsed = parseKeyScript(settings.keys);
  if (const auto* error = std::get_if<KeyScriptError>(&parsed)) {
    return StartFailure{"bad --keys: " + error->message, UsageError};
  }
  return typedAhead(std::move(std::get<std::vector<Key>>(parsed)));
}

// The folder for --screenshots, made if need be and claimed for this run: pictures of an
// earlier run in it, or of one going on, would mix with this one's.
std::variant<posix::FolderLock, StartFailure> claimScreenshotFolder(const std::string& folder) {
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  if (failure) {
    return StartFailure{"cannot make " + shownPath(folder) + ": " + failure.message(), Failure};
  }
  auto claimed = posix::FolderLock::claim(folder);
  if (const int* error = std::get_if<int>(&claimed)) {
    if (*error == EWOULDBLOCK) {
      return StartFailure{"--screenshots " + shownPath(folder) +
                              " is in use by another run; give each run a folder of its own",
                          Failure};
    }
    return StartFailure{"cannot claim " + shownPath(folder) + ": " + std::strerror(*error),
                        Failure};
  }
  static const std::regex Picture("[0-9]{4,}\\.png");
  for (const auto& entry : std::filesystem::directory_iterator(folder, failure)) {
    if (std::regex_match(entry.path().filename().string(), Picture)) {
      return StartFailure{
          "--screenshots " + shownPath(folder) + " already holds pictures such as " +
              shownArgument(entry.path().filename().string()) + "; give a folder without them",
          UsageError};
    }
  }
  if (failure) {
    return StartFailure{"cannot read " + shownPath(folder) + ": " + failure.message(), Failure};
  }
  return std::move(std::get<posix::FolderLock>(claimed));
}

bool standardOutputIsOpen() {
  return fcntl(STDOUT_FILENO, F_GETFD) != -1;
}

}  // namespace

int playHeadless(const Settings& settings, const Session& session, const Console& console) {
  std::ostream& errors = console.diagnostics;
  // A file opened later would take the closed descriptor, and the trace would go into it.
  if (settings.trace && !standardOutputIsOpen()) {
    errors << "zeltivor: cannot write the trace: standard output is closed\n";
    return Failure;
  }
  std::optional<ScriptFeed> script;
  if (session.feed == nullptr) {
    auto keys = keySource(settings);
    if (const auto* failure = std::get_if<StartFailure>(&keys)) {
      errors << "zeltivor: " << failure->message << '\n';
      return failure->exitCode;
    }
    script.emplace(std::move(std::get<KeySource>(keys)));
  }
  if (settings.screenshot) {
    if (const auto refusal = refusedOutputFile("--screenshot", *settings.screenshot)) {
      errors << "zeltivor: " << *refusal << '\n';
      return UsageError;
    }
  }
  std::optional<posix::FolderLock> screenshotFolder;
  if (settings.screenshotFolder) {
    auto claimed = claimScreenshotFolder(*settings.screenshotFolder);
    if (const auto* failure = std::get_if<StartFailure>(&claimed)) {
      errors << "zeltivor: " << failure->message << '\n';
      return failure->exitCode;
    }
    screenshotFolder.emplace(std::move(std::get<posix::FolderLock>(claimed)));
  }
  HeadlessPlatform platform({settings.trace ? &console.out : nullptr, settings.screenshotFolder});
  RunObservers observers;
  observers.add(session.watcher);
  observers.add(&platform);
  ZeltivorRun run(platform, &observers, script ? &*script : session.feed);
  // Every key is typed ahead: once they are used up, the run ends at the next poll.
  run.endOfInput();
  if (playOnVirtualTime(run) == RunEnd::Stopped) platform.keysRanOut();
  platform.finishTrace();
  std::vector<std::string> failures = platform.failures();
  if (settings.screenshot) {
    if (std::string failure = writeScreenPng(run.screen(), *settings.screenshot);
        !failure.empty()) {
      failures.push_back(std::move(failure));
    }
  }
  for (const std::string& failure : failures) errors << "zeltivor: " << failure << '\n';
  return failures.empty() ? ExitStatus::Ended : Failure;
}

}  // namespace zeltivor::headless
