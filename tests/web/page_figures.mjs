// The figures of the card's page in Debian's chromium (headless), shared by measure_page.mjs and
// the benchmark that sets the page beside the program (bench/web):
//   - downloadSize(folder): every file of the page, raw and gzip-compressed as a web server sends
//     it (zlib level 6, the usual server setting);
//   - measurePlayback(folder): the time from the button to the first presented frame; the frame
//     pacing in real time (not ?virtual): mean and worst interval between presented frames over
//     600 frames, after the first second; the CPU share of one core over those frames, from
//     chromium's process CPU times (/proc): the page's renderer process, and all of chromium's
//     processes together.
//   - pageDownload(folder, fragment): what the page opened with FRAGMENT (a greeting's link, or
//     '' for none) fetches until the network is quiet, with the title shown: each file, raw and
//     gzip as above, and the total;
//   - readProcess(pid), processTree(pid), ticksOf(processes): a process, or it and its
//     descendants, with their CPU ticks.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { openBrowser, serveFolder } from './page_session.mjs';

const kChromium = process.env.NL_CHROMIUM || '/usr/bin/chromium';
export const kSkippedFrames = 60;
export const kPacedFrames = 600;
export const kTicksPerSecond = 100;  // USER_HZ on Linux

function sizedFiles(folder, names) {
  const rows = names.map((name) => {
    const bytes = readFileSync(join(folder, name));
    return { name, raw: bytes.length, gzip: gzipSync(bytes, { level: 6 }).length };
  });
  const total = rows.reduce((sum, row) => ({ raw: sum.raw + row.raw, gzip: sum.gzip + row.gzip }),
    { raw: 0, gzip: 0 });
  return { rows, total };
}

export function downloadSize(folder) {
  return sizedFiles(folder, readdirSync(folder).filter((name) => statSync(join(folder, name)).isFile()));
}

export async function pageDownload(folder, fragment) {
  const session = await openBrowser(kChromium, await serveFolder(folder));
  try {
    const page = await session.browser.newPage();
    const fetched = new Set();
    page.on('response', (response) => {
      if (!response.ok() || !response.url().startsWith(session.url)) return;
      const path = decodeURIComponent(new URL(response.url()).pathname.slice(1));
      fetched.add(path === '' ? 'index.html' : path);
    });
    await page.goto(`${session.url}index.html${fragment}`, { waitUntil: 'load' });
    await page.waitForSelector('#open:not([disabled])', { visible: true, timeout: 60000 });
    await page.waitForNetworkIdle({ idleTime: 1500, timeout: 120000 });
    return sizedFiles(folder, [...fetched].sort());
  } finally {
    await session.close();
  }
}

// The process PID: its parent, its CPU ticks (user and system, all its threads) and its command
// line; null once it has ended.
export function readProcess(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const cmdline = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0').join(' ');
    return { pid: Number(pid), parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]),
      cmdline };
  } catch {
    return null;
  }
}

// The processes under PID (itself included), with their command line and CPU ticks.
export function processTree(pid) {
  const all = readdirSync('/proc').filter((name) => /^\d+$/.test(name)).map(readProcess)
    .filter(Boolean);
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

export function ticksOf(processes) {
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

// BROWSER_ARGUMENTS: more of chromium's flags, such as the browser's language.
export async function measurePlayback(folder, browserArguments = []) {
  const session = await openBrowser(kChromium, await serveFolder(folder), browserArguments);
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
      seconds,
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
