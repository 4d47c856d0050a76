#pragma once

#include <cstdint>
#include <optional>

#include "services/platform.h"
#include "services/run_observer.h"

namespace zeltivor::web {

// The game in a browser page. The page's script paints the canvas, sounds the tones and speaks
// the text rows; this side keeps the keys and the clock, and yields to the browser whenever
// the game waits, so that the page stays responsive and uses no processor time between keys.
class WebPlatform final : public Platform, public RunObserver {
 public:
  WebPlatform();
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  Cycles now() override;
  void pumpEvents(KeyQueue& keys) override;
  void present(const Screen& screen) override;
  void sleepUntil(std::optional<Cycles> deadline) override;
  void startTone(const Tone& tone) override;
  Cycles toneJoinWindow() override;
  void stopTones() override;

  void keyWaitBegins(const Screen& screen) override;
  void textRowChanged(int row, const Screen& screen) override;
  void programEnds(const Screen& screen) override;

  // A key from the keyboard or from the page's own buttons.
  void type(Key key);

 private:
  KeyQueue typed_;
  std::optional<std::uint64_t> shownRevision_;
};

}  // namespace zeltivor::web
