#include "platform/headless/headless_run.h"

#include <fcntl.h>
#include <sys/stat.h>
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

// What went wrong in keys read so far; none when they were read to their end.
std::optional<StartFailure> keyFileFailure(const KeyScriptReader& reader,
                                           const std::istream& stream, const std::string& path) {
  if (reader.error())
    return StartFailure{"bad --keys-file: " + reader.error()->message, UsageError};
  if (stream.bad()) return StartFailure{"cannot read --keys-file " + shownPath(path), Failure};
  return std::nullopt;
}

// The keys of --keys-file, read as the run takes them. A regular file is read through once
// before, so that a mistake in it is reported before the run starts, as one in --keys is;
// standard input, a pipe or a FIFO can be read only once, so a mistake in them is found where
// the run reaches it.
struct KeyFile {
  std::ifstream file;  // unless the keys come from standard input
  std::istream stream{nullptr};
  std::unique_ptr<KeyScriptReader> reader;

  std::optional<StartFailure> failure(const std::string& path) const {
    return keyFileFailure(*reader, stream, path);
  }
};

// Why standard input cannot be read, if it cannot: closed, or a folder, it reads as empty.
std::optional<std::string> whyStandardInputIsUnreadable() {
  struct stat status {};
  if (fstat(STDIN_FILENO, &status) != 0) {
    return errno == EBADF ? "standard input is closed" : std::strerror(errno);
  }
  if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
  return std::nullopt;
}

// The file, or standard input for "-".
std::optional<StartFailure> openKeyStream(KeyFile& keys, const std::string& path) {
  if (path == "-") {
    if (auto why = whyStandardInputIsUnreadable()) {
      return StartFailure{"cannot read --keys-file -: " + *why, Failure};
    }
    // Not std::cin itself, which would flush the trace before every key it reads.
    keys.stream.rdbuf(std::cin.rdbuf());
    return std::nullopt;
  }
  keys.file.open(path, std::ios::binary);
  // errno tells why an open failed; after one that worked it holds whatever came before.
  const int openError = keys.file ? 0 : errno;
  std::error_code unknown;
  // A folder opens, and fails only at the first read.
  const int error = std::filesystem::is_directory(path, unknown) ? EISDIR : openError;
  if (keys.file && error != EISDIR) {
    keys.stream.rdbuf(keys.file.rdbuf());
    return std::nullopt;
  }
  return StartFailure{"cannot read --keys-file " + shownPath(path) + ": " + std::strerror(error),
                      Failure};
}

std::variant<std::shared_ptr<KeyFile>, StartFailure> openKeyFile(const std::string& path) {
  auto keys = std::make_shared<KeyFile>();
  if (auto failure = openKeyStream(*keys, path)) return *failure;
  std::error_code unknown;
  if (path != "-" && std::filesystem::is_regular_file(path, unknown)) {
    KeyScriptReader check(keys->stream, KeyScriptReader::LineBreaks::Skipped);
    while (check.next()) {
    }
    if (auto failure = keyFileFailure(check, keys->stream, path)) return *failure;
    keys->stream.clear();
    keys->stream.seekg(0);
  }
  keys->reader =
      std::make_unique<KeyScriptReader>(keys->stream, KeyScriptReader::LineBreaks::Skipped);
  return keys;
}

// Where the run's keys come from; for --keys-file, also the file, whose mistakes may be found
// only as the run reads it.
struct RunKeys {
  KeySource source;
  std::shared_ptr<const KeyFile> file;
};

std::variant<RunKeys, StartFailure> runKeys(const Settings& settings) {
  if (settings.keysFile) {
    auto opened = openKeyFile(*settings.keysFile);
    if (auto* failure = std::get_if<StartFailure>(&opened)) return *failure;
    auto file = std::get<std::shared_ptr<KeyFile>>(opened);
    return RunKeys{[file] { return file->reader->next(); }, file};
  }
  auto parsed = parseKeyScript(settings.keys);
  if (const auto* error = std::get_if<KeyScriptError>(&parsed)) {
    return StartFailure{"bad --keys: " + error->message, UsageError};
  }
  return RunKeys{typedAhead(std::move(std::get<std::vector<Key>>(parsed))), nullptr};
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
  std::shared_ptr<const KeyFile> keyFile;
  if (session.feed == nullptr) {
    auto keys = runKeys(settings);
    if (const auto* failure = std::get_if<StartFailure>(&keys)) {
      errors << "zeltivor: " << failure->message << '\n';
      return failure->exitCode;
    }
    keyFile = std::get<RunKeys>(keys).file;
    script.emplace(std::move(std::get<RunKeys>(keys).source));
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
  ZeltivorRun run(platform, &observers, script ? &*script : session.feed, settings.game);
  // Every key is typed ahead: once they are used up, the run ends at the next poll.
  run.endOfInput();
  const RunEnd end = playOnVirtualTime(run);
  const std::optional<StartFailure> badKeys =
      keyFile ? keyFile->failure(*settings.keysFile) : std::nullopt;
  // Keys that stopped at a mistake did not run out.
  if (end == RunEnd::Stopped && !badKeys) platform.keysRanOut();
  platform.finishTrace();
  std::vector<std::string> failures = platform.failures();
  if (settings.screenshot) {
    if (std::string failure = writeScreenPng(run.screen(), *settings.screenshot);
        !failure.empty()) {
      failures.push_back(std::move(failure));
    }
  }
  if (badKeys) failures.insert(failures.begin(), badKeys->message);
  for (const std::string& failure : failures) errors << "zeltivor: " << failure << '\n';
  if (failures.empty()) return ExitStatus::Ended;
  return badKeys ? badKeys->exitCode : Failure;
}

}  // namespace zeltivor::headless
