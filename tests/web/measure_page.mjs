// Measures the card's page in Debian's chromium (headless) and prints the figures:
//   - download size: every file of the page, raw and gzip-compressed as a web server sends it
//     (zlib level 6, the usual server setting);
//   - time from the button to the first presented frame;
//   - frame pacing in real time (not ?virtual): mean and worst interval between presented
//     frames over 600 frames, after the first second;
//   - CPU share of one core while the show plays, from chromium's process CPU times (/proc):
//     the page's renderer process, and all of chromium's processes together.
//   node measure_page.mjs [--page build/web]
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { openBrowser, serveFolder } from './page_session.mjs';

const kChromium = process.env.NL_CHROMIUM || '/usr/bin/chromium';
const kSkippedFrames = 60;
const kPacedFrames = 600;
const kTicksPerSecond = 100;  // USER_HZ on Linux

function downloadSize(folder) {
  const rows = readdirSync(folder).filter((name) => statSync(join(folder, name)).isFile())
    .map((name) => {
      const bytes = readFileSync(join(folder, name));
      return { name, raw: bytes.length, gzip: gzipSync(bytes, { level: 6 }).length };
    });
  const total = rows.reduce((sum, row) => ({ raw: sum.raw + row.raw, gzip: sum.gzip + row.gzip }),
    { raw: 0, gzip: 0 });
  return { rows, total };
}

// The processes under PID (itself included), with their command line and CPU ticks.
function processTree(pid) {
  const all = readdirSync('/proc').filter((name) => /^\d+$/.test(name)).map((name) => {
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmdline = readFileSync(`/proc/${name}/cmdline`, 'utf8').split('\0').join(' ');
      return { pid: Number(name), parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]),
        cmdline };
    } catch {
      return null;
    }
  }).filter(Boolean);
  const tree = new Set([pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const process of all) {
      if (!tree.has(process.pid) && tree.has(process.parent)) {
        tree.add(process.pid);
        grew = true;
      }
    }
  }
  return all.filter((process) => tree.has(process.pid));
}

function ticksOf(processes) {
  return new Map(processes.map((process) => [process.pid, process]));
}

// Times every change of nopalum.frame from the page's own clock, as the module sets it.
function recordFrameTimes() {
  window.frameTimes = [];
  let frame = window.nopalum.frame;
  Object.defineProperty(window.nopalum, 'frame', {
    get: () => frame,
    set: (value) => {
      frame = value;
      if (value > 0) window.frameTimes.push(performance.now());
    },
  });
  document.getElementById('open').addEventListener('click', () => { window.clickedAt = performance.now(); },
    { capture: true });
}

async function measurePlayback(folder) {
  const session = await openBrowser(kChromium, await serveFolder(folder));
  try {
    const page = await session.open('');
    await page.waitForSelector('#open:not([disabled])', { visible: true, timeout: 60000 });
    await page.evaluate(recordFrameTimes);
    await page.click('#open');
    await page.waitForFunction((n) => window.frameTimes.length >= n, { timeout: 60000, polling: 200 },
      kSkippedFrames);
    const rootPid = session.browser.process().pid;
    const before = ticksOf(processTree(rootPid));
    const wallBefore = performance.now();
    await page.waitForFunction((n) => window.frameTimes.length >= n, { timeout: 120000, polling: 200 },
      kSkippedFrames + kPacedFrames + 1);
    const after = processTree(rootPid);
    const seconds = (performance.now() - wallBefore) / 1000;
    const { clickedAt, frameTimes } = await page.evaluate(() => ({
      clickedAt: window.clickedAt, frameTimes: window.frameTimes }));

    const intervals = [];
    for (let i = kSkippedFrames + 1; i <= kSkippedFrames + kPacedFrames; ++i) {
      intervals.push(frameTimes[i] - frameTimes[i - 1]);
    }
    const cpu = after.map((process) => ({
      ...process, used: (process.ticks - (before.get(process.pid)?.ticks ?? 0)) / kTicksPerSecond,
    }));
    const renderers = cpu.filter((process) => process.cmdline.includes('--type=renderer'));
    const busiestRenderer = renderers.reduce((a, b) => (b.used > (a?.used ?? -1) ? b : a), null);
    return {
      firstFrameMs: frameTimes[0] - clickedAt,
      meanMs: intervals.reduce((a, b) => a + b, 0) / intervals.length,
      worstMs: Math.max(...intervals),
      pageCpu: (busiestRenderer?.used ?? 0) / seconds,
      chromiumCpu: cpu.reduce((sum, process) => sum + process.used, 0) / seconds,
      problems: session.problems,
    };
  } finally {
    await session.close();
  }
}

async function main() {
  const argv = process.argv.slice(2);
  const folder = argv[0] === '--page' ? argv[1] : 'build/web';
  const size = downloadSize(folder);
  console.log(`Download (${folder}), raw and gzip level 6:`);
  for (const row of size.rows) console.log(`  ${row.name.padEnd(20)} ${row.raw.toString().padStart(10)} ${row.gzip.toString().padStart(10)}`);
  console.log(`  ${'total'.padEnd(20)} ${size.total.raw.toString().padStart(10)} ${size.total.gzip.toString().padStart(10)}`);

  const figures = await measurePlayback(folder);
  const percent = (share) => `${(100 * share).toFixed(1)} % of one core`;
  console.log(`Button to first frame: ${figures.firstFrameMs.toFixed(0)} ms`);
  console.log(`Pacing over ${kPacedFrames} frames (after the first ${kSkippedFrames}): ` +
    `mean ${figures.meanMs.toFixed(2)} ms, worst ${figures.worstMs.toFixed(2)} ms`);
  console.log(`CPU while the show plays: the page's renderer ${percent(figures.pageCpu)}, ` +
    `all of chromium ${percent(figures.chromiumCpu)}`);
  if (figures.problems.length) console.log(`Page problems:\n  ${figures.problems.join('\n  ')}`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
