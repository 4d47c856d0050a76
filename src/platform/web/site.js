'use strict';
// The page around the game: steps it when it asks to be, paints the picture it hands over,
// sounds its tones through the speaker worklet, gives a screen reader what the game says, and
// offers a new start once the program has ended. zeltivor.js calls in through Module.page.
(function () {
  const PictureWidth = 320;
  const PictureHeight = 200;
  const TimerHz = 1193182;
  // How far behind the game's timeline the speaker plays: the game runs this far ahead, so that
  // every tone reaches the worklet before it is due however late the browser's timers wake.
  const SpeakerLeadMs = 60;
  // How long the audio clock runs on after the last sound or key: longer than a player thinks.
  const IdleBeforeSuspendMs = 10000;

  // Why the game could not start, in one line on the page: without it, the page stays black
  // and the reason is only in the console.
  const failure = document.getElementById('failure');
  failure.hidden = true;
  function showFailure(reason) {
    failure.textContent = `Zeltivor could not start: ${reason}`;
    failure.hidden = false;
    failure.classList.add('shown');
  }
  // A policy that refuses WebAssembly says so in this event, which may come after the game's
  // loader has given up.
  let refusedByPolicy = null;
  let abortReason = null;
  function explainAbort() {
    if (refusedByPolicy?.blockedURI === 'wasm-eval') {
      showFailure("the site's Content-Security-Policy refuses WebAssembly " +
        "(script-src needs 'wasm-unsafe-eval').");
    } else if (refusedByPolicy) {
      showFailure(`the site's Content-Security-Policy refused ${refusedByPolicy.blockedURI} ` +
        `(${refusedByPolicy.violatedDirective}).`);
    } else {
      showFailure(`${abortReason}.`);
    }
  }
  document.addEventListener('securitypolicyviolation', (event) => {
    refusedByPolicy = event;
    if (abortReason !== null) explainAbort();
  });

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false, willReadFrequently: true });
  const image = context.createImageData(PictureWidth, PictureHeight);
  const pixels = new Uint32Array(image.data.buffer);

  // What the page has done so far, for whoever checks it.
  // Times are in milliseconds from the start of the page's navigation.
  // soundPictures: when the first picture of each sound was painted. paintedLate: how long after
  // its time each of the last PaintsKept pictures was painted.
  const PaintsKept = 1000;
  const status = {
    keyWaits: 0, ended: false, firstPictureAt: null, sounds: [], keyToPicture: [], soundPictures: [],
    paintedLate: [],
    speakerLeadMs: SpeakerLeadMs, idleBeforeSuspendMs: IdleBeforeSuspendMs,
  };
  // What the page keeps for the player between visits. A value that is missing or damaged is
  // the default; storage that the browser refuses (a private window, a policy) keeps nothing,
  // and the page plays on.
  const Stored = {
    mute: 'zeltivor.mute', opponent: 'zeltivor.opponent', markedCheckers: 'zeltivor.markedCheckers',
    statistics: (opponent) => `zeltivor.statistics.${opponent}`,
  };
  const Opponents = { classic: 'Classic', strong: 'Strong' };
  function readStored(key) {
    try {
      return window.localStorage.getItem(key);
    } catch {
      return null;
    }
  }
  function writeStored(key, value) {
    try {
      window.localStorage.setItem(key, value);
    } catch {
      // refused or full: the setting lasts as long as the page
    }
  }
  // Whether the browser lets the page keep anything at all.
  function storageAllowed() {
    try {
      return Boolean(window.localStorage);
    } catch {
      return false;
    }
  }
  function storedFlag(key) { return readStored(key) === 'true'; }
  function storedOpponent() {
    const name = readStored(Stored.opponent);
    return Object.hasOwn(Opponents, name) ? name : 'classic';
  }
  // Wins, losses and ties against one opponent; a count that is not a whole number from 0 is 0.
  function storedStatistics(opponent) {
    let stored = null;
    try {
      stored = JSON.parse(readStored(Stored.statistics(opponent)));
    } catch {
      // damaged: counted afresh
    }
    const count = (value) => (Number.isSafeInteger(value) && value >= 0 ? value : 0);
    return { win: count(stored?.win), loss: count(stored?.loss), tie: count(stored?.tie) };
  }
  const chosen = {
    muted: storedFlag(Stored.mute), opponent: storedOpponent(), markedCheckers: storedFlag(Stored.markedCheckers),
  };
  const statistics = Object.fromEntries(Object.keys(Opponents).map((name) => [name, storedStatistics(name)]));
  // A finished game, counted on what the storage holds now: another tab of the page may have
  // counted its own games since this one read it. Read and written under a lock the tabs share,
  // so that two games finished at once are both counted; where the browser has no such locks,
  // at once. A count stops at the largest whole number a JavaScript number holds exactly.
  function countGame(opponent, result) {
    let counted = false;
    const count = () => {
      counted = true;
      const counts = storageAllowed() ? storedStatistics(opponent) : statistics[opponent];
      counts[result] = Math.min(counts[result] + 1, Number.MAX_SAFE_INTEGER);
      statistics[opponent] = counts;
      writeStored(Stored.statistics(opponent), JSON.stringify(counts));
      showStatistics();
    };
    if (!navigator.locks) return count();
    // A lock refused (an opaque origin) counts without it.
    return navigator.locks.request('zeltivor.statistics', count).catch(() => {
      if (!counted) count();
    });
  }
  // Another tab counted a game: shown here too.
  window.addEventListener('storage', (event) => {
    for (const name of Object.keys(Opponents)) {
      if (event.key === null || event.key === Stored.statistics(name)) statistics[name] = storedStatistics(name);
    }
    showStatistics();
  });
  let keyAt = null;
  function noteKey() { if (keyAt === null) keyAt = performance.now(); }
  window.zeltivorStatus = status;

  if (navigator.maxTouchPoints > 0) document.body.classList.add('touch');

  // What the page shows beside the picture, which takes its room from the window's.
  const besideCanvas = ['answers', 'touch-keys', 'controls', 'results'].map((id) => document.getElementById(id));
  function fitCanvas() {
    // 4:3 on the screen, at the largest whole scale of 320 x 240 that fits, else as large as fits.
    // The root's client size leaves out a scroll bar.
    const width = document.documentElement.clientWidth;
    const height = document.documentElement.clientHeight -
      besideCanvas.reduce((sum, element) => sum + element.offsetHeight, 0);
    const whole = Math.floor(Math.min(width / PictureWidth, height / 240));
    const scale = whole >= 1 ? whole : Math.min(width / PictureWidth, height / 240);
    canvas.style.width = `${PictureWidth * scale}px`;
    canvas.style.height = `${240 * scale}px`;
  }
  window.addEventListener('resize', fitCanvas);
  // A line of the results or the controls wrapping anew takes room from the picture.
  const refit = new ResizeObserver(fitCanvas);
  for (const element of besideCanvas) refit.observe(element);
  fitCanvas();

  // Sound: the worklet renders the speaker's square wave from the same code as the other front
  // ends. It is set up after the first picture, as setting it up takes longer than a frame,
  // and may first play on a key or tap, as browsers allow. The audio clock runs on while the
  // player thinks: starting it again takes from milliseconds to seconds, unsteadily, and loses
  // or delays the whistle it was started for. Only when nobody has played for a long while,
  // or nobody sees the page, is it stopped, so that an idle page costs nothing.
  const speaker = {
    context: null,
    node: null,
    muted: false,
    pending: [],
    idleTimer: null,
    runUntil: 0,
    // Settles once the worklet's files are loaded, or have failed to.
    start() {
      if (this.context || !window.AudioWorkletNode) return Promise.resolve();
      this.context = new AudioContext({ latencyHint: 'interactive' });
      const wasm = fetch('speaker.wasm').then((response) => response.arrayBuffer());
      return this.context.audioWorklet.addModule('speaker-worklet.js')
        .then(() => wasm)
        .then((bytes) => {
          this.node = new AudioWorkletNode(this.context, 'speaker', {
            numberOfOutputs: 1, outputChannelCount: [1],
            processorOptions: { wasm: bytes, leadCycles: SpeakerLeadMs * TimerHz / 1000 },
          });
          this.node.port.onmessage = (event) => status.sounds.push(event.data);
          this.node.connect(this.context.destination);
          this.syncClock();
          for (const message of this.pending) this.node.port.postMessage(message);
          this.pending = [];
        })
        .catch((error) => console.error('zeltivor: no sound:', error));
    },
    // Keeps the audio clock running until a while after `untilMs` on the page's clock. On a
    // key or tap, which lets a browser start sound, and with every tone.
    keepRunning(untilMs) {
      this.resume();
      this.runUntil = Math.max(this.runUntil, untilMs, performance.now());
      clearTimeout(this.idleTimer);
      if (document.hidden) return;
      this.idleTimer = setTimeout(() => this.pause(),
        this.runUntil - performance.now() + IdleBeforeSuspendMs);
    },
    resume() {
      if (!this.context || this.context.state === 'running') return;
      // The audio clock stands still while stopped: tied now, it goes on from the page's clock
      // as it starts, and is tied again once it runs.
      this.syncClock();
      this.context.resume().then(() => this.syncClock());
    },
    pause() {
      clearTimeout(this.idleTimer);
      this.context?.suspend();
    },
    // Ties the audio clock to the page clock that the game's timeline counts. The worklet
    // reads its own clock as the message comes: the main thread's view of it lags behind.
    syncClock() {
      if (!this.node) return;
      this.node.port.postMessage({ type: 'clock', pageMs: performance.now() });
    },
    send(message) {
      if (this.node) this.node.port.postMessage(message);
      else if (this.context) this.pending.push(message);
    },
  };

  // Each announcement is added in an element of its own: one said twice in a row is heard
  // twice, and two that come in one step (a move and the reply the game ran ahead to) are both
  // heard. The oldest go, unannounced.
  const spoken = document.getElementById('spoken');
  const AnnouncementsKept = 3;
  function say(text) {
    const announcement = document.createElement('p');
    announcement.textContent = text;
    spoken.append(announcement);
    while (spoken.childElementCount > AnnouncementsKept) spoken.firstElementChild.remove();
  }
  const endedPanel = document.getElementById('ended');
  const answerButtons = document.querySelectorAll('#answers button');
  function offerAnswers(shown) {
    for (const button of answerButtons) button.hidden = !shown;
  }

  let stepTimer = null;

  const page = {
    paint(indices, colours, beginsSound, dueMs) {
      for (let i = 0; i < indices.length; ++i) pixels[i] = colours[indices[i]];
      context.putImageData(image, 0, 0);
      const now = performance.now();
      status.paintedLate.push(now - dueMs);
      if (status.paintedLate.length > PaintsKept) status.paintedLate.shift();
      if (beginsSound) status.soundPictures.push(now);
      if (status.firstPictureAt === null) {
        status.firstPictureAt = now;
        setTimeout(startAfterFirstPicture, 0);
      }
      if (keyAt !== null) status.keyToPicture.push(now - keyAt);
      keyAt = null;
    },
    // When to step the game next, on the page's clock; a negative time waits for a key alone:
    // no timer runs, so the page idles.
    // A browser's timer counts whole milliseconds and may fire up to one before its time; the
    // step it makes is told the time it was meant for, and paints what is due by then. Else it
    // would find nothing due and set another timer, which a browser delays by 4 ms or more
    // once timers have set timers a few times over, as they do through a falling checker.
    stepAt(milliseconds) {
      clearTimeout(stepTimer);
      stepTimer = milliseconds < 0 ? null
        : setTimeout(() => window.Module._zeltivor_step(milliseconds), milliseconds - performance.now());
    },
    // With whether the game asks yes or no there.
    keyWait(question) {
      offerAnswers(question);
      status.keyWaits += 1;
      canvas.dispatchEvent(new CustomEvent('zeltivor-keywait', { detail: status.keyWaits }));
    },
    // A key answered the question.
    answered() { offerAnswers(false); },
    say,
    tone(start, frequencyHz, duration) {
      if (speaker.muted) return;
      speaker.keepRunning((start + duration) * 1000 / TimerHz);
      // Tied again with every tone: just after the audio clock starts, it reads late.
      if (speaker.context?.state === 'running') speaker.syncClock();
      speaker.send({ type: 'tone', start, frequencyHz, duration });
    },
    // At a time on the game's timeline, which the speaker has not reached yet: it plays the
    // tones before that time whole. With no time, at once.
    stopTones(at) { speaker.send({ type: 'stop', at }); },
    speakerLead() { return SpeakerLeadMs; },
    ended() {
      offerAnswers(false);
      status.ended = true;
      endedPanel.hidden = false;
      say('The game has ended. Press any key or tap to play again.');
    },
    ready() { startGame(); },
    runStarted(opponent, markedCheckers) {
      status.run = { opponent, markedCheckers: Boolean(markedCheckers) };
      status.ended = false;
      endedPanel.hidden = true;
      offerAnswers(false);
    },
    gameFinished(opponent, result) {
      countGame(opponent, result);
    },
  };
  window.Module = {
    page,
    onAbort(reason) {
      abortReason = reason;
      explainAbort();
    },
    // The game's WebAssembly, fetched here rather than by zeltivor.js so that a failure can
    // say which file and why.
    instantiateWasm(imports, receiveInstance) {
      fetch('zeltivor.wasm')
        .then((response) => {
          if (!response.ok) throw new Error(`zeltivor.wasm did not load (HTTP ${response.status})`);
          return response.arrayBuffer();
        }, () => { throw new Error('zeltivor.wasm did not load'); })
        .then((bytes) => WebAssembly.instantiate(bytes, imports))
        .then(({ instance, module }) => receiveInstance(instance, module))
        .catch((error) => window.Module.onAbort(error.message));
      return {};
    },
  };
  const game = document.createElement('script');
  game.src = 'zeltivor.js';
  game.addEventListener('error', () => showFailure('its script zeltivor.js did not load.'));
  document.body.append(game);

  // Once the program has ended: a new start, with the options the player keeps.
  function startAgain() {
    if (!status.ended) return;
    startGame();
    canvas.focus();
  }

  function typeCharacter(character) {
    if (window.Module._zeltivor_type_character) {
      window.Module._zeltivor_type_character(character.charCodeAt(0));
    }
  }

  // Keys that a control with the focus uses are its own: a button's Enter and Space, every key
  // of a field or a list. Tab is never the game's (zeltivor.wasm leaves it to the browser).
  function keyOfControl(event) {
    const control = event.target.closest?.('button, input, select, textarea, a[href]');
    if (!control) return false;
    return control.tagName !== 'BUTTON' || event.key === 'Enter' || event.key === ' ';
  }
  // Once the program has ended, a key starts it again; one that goes with Ctrl, Alt or the
  // system key is the browser's, and Shift alone is no key.
  function startsAgain(event) {
    return !event.ctrlKey && !event.altKey && !event.metaKey &&
      !['Tab', 'Shift', 'Control', 'Alt', 'Meta', 'CapsLock'].includes(event.key);
  }
  // On the window, so as to come before the game's key handler on the document.
  window.addEventListener('keydown', (event) => {
    if (keyOfControl(event)) {
      event.stopPropagation();
    } else if (status.ended && startsAgain(event)) {
      event.preventDefault();
      event.stopImmediatePropagation();
      startAgain();
    }
  }, { capture: true });
  // The first key or tap may start sound; the game's own key handler takes the key itself.
  document.addEventListener('keydown', () => { noteKey(); speaker.keepRunning(0); }, { capture: true });
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) speaker.pause();
    else speaker.keepRunning(0);
  });
  canvas.addEventListener('pointerdown', (event) => {
    if (status.ended) return startAgain();
    noteKey();
    speaker.keepRunning(0);
    const bounds = canvas.getBoundingClientRect();
    const pictureX = Math.floor((event.clientX - bounds.left) * PictureWidth / bounds.width);
    if (window.Module._zeltivor_click) window.Module._zeltivor_click(pictureX);
  });
  function touchKey(button) {
    noteKey();
    speaker.keepRunning(0);
    typeCharacter(button.dataset.key);
  }
  for (const button of document.querySelectorAll('#touch-keys button, #answers button')) {
    // At the touch itself, not at its click a moment later; and without taking the focus.
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      touchKey(button);
    });
    // Enter or Space on the focused key: a click with no pointer.
    button.addEventListener('click', (event) => {
      if (event.detail === 0) touchKey(button);
    });
  }
  // A button clicked with the pointer gives the keys back to the game, where a player with a
  // mouse goes on; pressed with Enter or Space (a click with no pointer) it keeps the focus,
  // where a keyboard player is.
  function giveBackAfterPointer(click) {
    if (click.detail > 0) canvas.focus();
  }
  // A tap anywhere, or the button by the keyboard.
  endedPanel.addEventListener('pointerdown', startAgain);
  document.getElementById('start-again').addEventListener('click', startAgain);
  const mute = document.getElementById('mute');
  // A toggle keeps its name; whether it is pressed is its state.
  function showMuted() { mute.setAttribute('aria-pressed', String(speaker.muted)); }
  speaker.muted = chosen.muted;
  showMuted();
  mute.addEventListener('click', (event) => {
    speaker.muted = !speaker.muted;
    if (speaker.muted) page.stopTones();
    writeStored(Stored.mute, String(speaker.muted));
    showMuted();
    giveBackAfterPointer(event);
  });
  document.getElementById('fullscreen').addEventListener('click', (event) => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
    giveBackAfterPointer(event);
  });
  // The opponent and the marks are the game's own options: a change starts the program afresh,
  // from its title page, once the player agrees to give up a game on the board.
  const opponentChoice = document.getElementById('opponent');
  const markChoice = document.getElementById('marked-checkers');
  const settingsNote = document.getElementById('settings-note');
  opponentChoice.value = chosen.opponent;
  markChoice.checked = chosen.markedCheckers;
  function startGame() {
    page.stopTones();
    window.Module._zeltivor_start(chosen.opponent === 'strong' ? 1 : 0, chosen.markedCheckers ? 1 : 0);
  }
  function described({ opponent, markedCheckers }) {
    return `${Opponents[opponent].toLowerCase()} opponent, ${markedCheckers ? 'marked' : 'unmarked'} checkers`;
  }
  // A choice made with the pointer hands the focus back to the game, as the buttons do; one
  // made with keys leaves it on the control, where the player is.
  let choiceByPointer = false;
  function changeGameOptions() {
    const wanted = { opponent: opponentChoice.value, markedCheckers: markChoice.checked };
    const agreed = !window.Module._zeltivor_game_in_progress?.() ||
      window.confirm(`Start a new game (${described(wanted)})? The game on the board is given up.`);
    if (choiceByPointer) canvas.focus();
    if (!agreed) {
      opponentChoice.value = chosen.opponent;
      markChoice.checked = chosen.markedCheckers;
      return;
    }
    Object.assign(chosen, wanted);
    writeStored(Stored.opponent, chosen.opponent);
    writeStored(Stored.markedCheckers, String(chosen.markedCheckers));
    if (!window.Module._zeltivor_start) return;  // the game starts with them once it has loaded
    startGame();
    settingsNote.textContent = `New game: ${described(chosen)}.`;
  }
  for (const control of [opponentChoice, markChoice]) {
    control.addEventListener('change', changeGameOptions);
    control.addEventListener('pointerdown', () => { choiceByPointer = true; });
  }
  // A choice made with keys keeps the focus (the keys themselves are the control's).
  window.addEventListener('keydown', (event) => {
    if (event.target === opponentChoice || event.target === markChoice) choiceByPointer = false;
  }, { capture: true });

  const statisticsList = document.getElementById('statistics');
  function counted(count, one, many) { return `${count} ${count === 1 ? one : many}`; }
  function showStatistics() {
    statisticsList.replaceChildren(...Object.entries(Opponents).map(([name, label]) => {
      const { win, loss, tie } = statistics[name];
      const line = document.createElement('li');
      line.textContent = win + loss + tie === 0 ? `${label} opponent: no games yet`
        : `${label} opponent: ${counted(win, 'win', 'wins')}, ${counted(loss, 'loss', 'losses')}, ` +
          `${counted(tie, 'tie', 'ties')}`;
      return line;
    }));
  }
  showStatistics();
  canvas.focus();

  // Sound and offline play are set up once the game shows, as either would hold it back. The
  // service worker comes last, so that it finds every file the page loaded in the browser's
  // cache rather than downloading it again.
  function startAfterFirstPicture() {
    speaker.start().then(() => {
      if ('serviceWorker' in navigator && location.protocol !== 'file:') {
        navigator.serviceWorker.register('service-worker.js').catch(() => {});
      }
    });
  }
})();
