// A private PulseAudio server with one null sink, and a recorder of what reaches that sink: the
// sound a person would hear, after the browser's own audio stack has had its say.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

export const SinkRate = 44100;
const SinkName = 'zeltivor';
const StartTimeoutMs = 10000;
// The buffer of every stream to this server. The way from a browser's audio output to the
// server is the test's, not the page's: the browsers ask for 25 to 30 ms, which their audio
// threads let run dry when busy processes share their cores, and a sound that was whole in
// the page reaches the server cut. No test times sound at the server, so the delay costs none.
const StreamBufferMs = 200;

function run(command, args, env) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { env, stdio: ['ignore', 'ignore', 'pipe'] });
    let errors = '';
    child.stderr.on('data', (data) => { errors += data; });
    child.on('error', reject);
    child.on('exit', (code) => (code === 0 ? resolve() : reject(new Error(`${command}: ${errors}`))));
  });
}

async function waitUntilAnswers(env, server) {
  const deadline = Date.now() + StartTimeoutMs;
  for (;;) {
    try {
      await run('pactl', ['info'], env);
      return;
    } catch (error) {
      if (server.exitCode !== null) throw new Error(`pulseaudio exited: ${server.errors}`);
      if (Date.now() > deadline) throw error;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
}

// Starts the server; its `env` points a browser (or any PulseAudio client) at it.
export async function startAudioServer() {
  const folder = mkdtempSync(path.join(tmpdir(), 'zeltivor-pulse-'));
  const socket = path.join(folder, 'native');
  // Its own home and runtime folders, so that it neither finds nor disturbs a user's server.
  const env = {
    ...process.env, HOME: folder, XDG_RUNTIME_DIR: folder, XDG_CONFIG_HOME: folder,
    PULSE_RUNTIME_PATH: path.join(folder, 'runtime'), PULSE_STATE_PATH: path.join(folder, 'state'),
    PULSE_SERVER: `unix:${socket}`,
    // libpulse gives each client's stream this buffer, whatever the client asked for.
    PULSE_LATENCY_MSEC: String(StreamBufferMs),
  };
  const server = spawn('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1',
    '--system=false', '--use-pid-file=false', '--disallow-exit', '--log-target=stderr',
    '-L', `module-null-sink sink_name=${SinkName} rate=${SinkRate} channels=1`,
    '-L', `module-native-protocol-unix socket=${socket} auth-anonymous=1`],
  { env, stdio: ['ignore', 'ignore', 'pipe'] });
  server.errors = '';
  server.stderr.on('data', (data) => { server.errors += data; });
  const spawned = new Promise((resolve, reject) => {
    server.on('spawn', resolve);
    server.on('error', reject);
  });
  await spawned;
  await waitUntilAnswers(env, server);
  return {
    env,
    // Records the sink's output, 16-bit mono samples at SinkRate, until `stop` is called.
    record() {
      const recorder = spawn('parec', ['--raw', '--format=s16le', '--channels=1',
        `--rate=${SinkRate}`, '--latency-msec=20', `--device=${SinkName}.monitor`],
      { env, stdio: ['ignore', 'pipe', 'inherit'] });
      const chunks = [];
      recorder.stdout.on('data', (chunk) => chunks.push(chunk));
      const ended = new Promise((resolve) => recorder.on('close', resolve));
      return {
        async stop() {
          recorder.kill('SIGTERM');
          await ended;
          const bytes = Buffer.concat(chunks);
          return new Int16Array(bytes.buffer, bytes.byteOffset, Math.floor(bytes.length / 2));
        },
      };
    },
    async close() {
      if (server.exitCode === null) {
        const exited = new Promise((resolve) => server.on('exit', resolve));
        server.kill('SIGTERM');
        await exited;
      }
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

// The sounds in a recording: runs of samples between silences. A sound never holds an exact
// zero, so a zero ends one.
export function soundsIn(samples) {
  const sounds = [];
  let start = null;
  for (let i = 0; i <= samples.length; ++i) {
    const sounding = i < samples.length && samples[i] !== 0;
    if (sounding && start === null) start = i;
    if (!sounding && start !== null) {
      sounds.push({ start, samples: i - start });
      start = null;
    }
  }
  return sounds;
}
