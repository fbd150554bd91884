// The page beside the program, in one run: the default card's page in headless chromium (frames
// 61 to 661 of the show, tests/web/page_figures.mjs), then the program playing the same card in a
// window on its own Xvfb over as long a stretch of its show, from its first second on. Prints the
// share of one core of each, from /proc: all of chromium's processes and its renderer alone; the
// program, and the X server that draws its window; then page / program. Also the page's time from
// the button to the first frame.
//   node page_beside_program.mjs --page DIR --program BIN --card DIR
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';

import {
  kPacedFrames, kSkippedFrames, kTicksPerSecond, measurePlayback, readProcess,
} from '../../tests/web/page_figures.mjs';

const kDesktop = '1280x960x24';
const kProgramStartSeconds = 0.5;  // from its start to its first frame, about

function option(name) {
  const argv = process.argv.slice(2);
  const at = argv.indexOf(`--${name}`);
  if (at < 0 || at + 1 >= argv.length) throw new Error(`--${name} is missing`);
  return argv[at + 1];
}

// Xvfb on a display it chooses: answers { display, process }.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', kDesktop, '-nolisten', 'tcp'],
      { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let said = '';
    const timer = setTimeout(() => reject(new Error('Xvfb did not start')), 20000);
    server.on('error', reject);
    server.stdio[3].on('data', (chunk) => {
      said += chunk;
      if (!said.includes('\n')) return;
      clearTimeout(timer);
      resolve({ display: `:${said.trim()}`, process: server });
    });
  });
}

// The program's and the X server's share of one core over SECONDS of the show, from its second
// second on.
async function measureProgram(program, card, seconds) {
  const xvfb = await startXvfb();
  try {
    const player = spawn(program, ['--window', card], {
      cwd: card,
      stdio: 'ignore',
      env: { ...process.env, DISPLAY: xvfb.display, SDL_AUDIODRIVER: 'dummy' },
    });
    try {
      await sleep(1000 * (kProgramStartSeconds + kSkippedFrames / 60));
      const before = { program: readProcess(player.pid).ticks, server: readProcess(xvfb.process.pid).ticks };
      const wallBefore = performance.now();
      await sleep(1000 * seconds);
      const after = { program: readProcess(player.pid).ticks, server: readProcess(xvfb.process.pid).ticks };
      const wall = (performance.now() - wallBefore) / 1000;
      return {
        programCpu: (after.program - before.program) / kTicksPerSecond / wall,
        serverCpu: (after.server - before.server) / kTicksPerSecond / wall,
      };
    } finally {
      player.kill();
    }
  } finally {
    xvfb.process.kill();
  }
}

async function main() {
  const page = await measurePlayback(option('page'));
  const program = await measureProgram(option('program'), option('card'), page.seconds);
  const percent = (share) => `${(100 * share).toFixed(1).padStart(6)} %`;
  const ratio = (a, b) => (b > 0 ? (a / b).toFixed(1) : '-');
  const load = readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
  console.log(`== ${page.seconds.toFixed(1)} s of the show (frames ${kSkippedFrames + 1} to ` +
    `${kSkippedFrames + kPacedFrames + 1}), share of one core; load ${load} ==`);
  console.log(`page, all of chromium         ${percent(page.chromiumCpu)}`);
  console.log(`page, its renderer            ${percent(page.pageCpu)}`);
  console.log(`program (nopalum --window)    ${percent(program.programCpu)}`);
  console.log(`X server drawing its window   ${percent(program.serverCpu)}`);
  console.log(`ratio page / program          ${ratio(page.chromiumCpu, program.programCpu).padStart(6)} x` +
    ` (renderer alone ${ratio(page.pageCpu, program.programCpu)} x)`);
  console.log(`page: button to first frame   ${page.firstFrameMs.toFixed(0).padStart(6)} ms`);
  if (page.problems.length) console.log(`page problems:\n  ${page.problems.join('\n  ')}`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
