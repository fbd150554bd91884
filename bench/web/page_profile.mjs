// Where the page's processor time goes while the default card plays (frames 61 to 661 of the
// show, as page_beside_program.mjs measures them): every thread of every chromium process, from
// /proc, grouped by process type and thread name; and a sampling profile of the page's main
// thread (DevTools' Profiler), its self time split into the module's code, the module's
// JavaScript glue, each page script, the browser's own work (garbage collection, rendering) and
// idle time. Prints both tables; --save FILE also writes the profile for DevTools' Performance
// panel (a .cpuprofile); --threads alone leaves the sampling profiler out (it costs the page a
// thread of its own and slows its main thread).
//   node page_profile.mjs --page DIR [--top N] [--save FILE] [--threads]
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';

import { kPacedFrames, kSkippedFrames, kTicksPerSecond, processTree }
  from '../../tests/web/page_figures.mjs';
import { openBrowser, serveFolder } from '../../tests/web/page_session.mjs';

const kChromium = process.env.NL_CHROMIUM || '/usr/bin/chromium';
const kSamplingMicroseconds = 200;

const percent = (share) => `${(100 * share).toFixed(1).padStart(6)} %`;

function flag(name) {
  return process.argv.slice(2).includes(`--${name}`);
}

function option(name, fallback) {
  const argv = process.argv.slice(2);
  const at = argv.indexOf(`--${name}`);
  if (at < 0 || at + 1 >= argv.length) {
    if (fallback !== undefined) return fallback;
    throw new Error(`--${name} is missing`);
  }
  return argv[at + 1];
}

// Each thread of PROCESS: { key: "process type / thread name", ticks }.
function threadsOf(process) {
  const type = /--type=([\w-]+)/.exec(process.cmdline)?.[1] ?? 'browser';
  const utility = /--utility-sub-type=([\w.]+)/.exec(process.cmdline)?.[1];
  const kind = utility ? `utility ${utility.split('.').pop()}` : type;
  const threads = [];
  let tasks = [];
  try {
    tasks = readdirSync(`/proc/${process.pid}/task`);
  } catch {
    return threads;
  }
  for (const task of tasks) {
    try {
      const stat = readFileSync(`/proc/${process.pid}/task/${task}/stat`, 'utf8');
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')).replace(/\d+$/, '');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      threads.push({ id: `${process.pid}/${task}`, key: `${kind} / ${name}`,
        ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {
      // the thread ended
    }
  }
  return threads;
}

function threadTicks(rootPid) {
  return new Map(processTree(rootPid).flatMap(threadsOf).map((thread) => [thread.id, thread]));
}

// The group of a profile node's self time.
function groupOf(callFrame) {
  const { functionName, url } = callFrame;
  if (url.startsWith('wasm://') || url.endsWith('.wasm')) return 'module: WebAssembly code';
  if (functionName === '(garbage collector)') return 'browser: garbage collection';
  if (functionName === '(idle)') return 'idle';
  if (functionName === '(program)') return 'browser: its own work (rendering, tasks, glue)';
  if (functionName === '(root)') return 'browser: its own work (rendering, tasks, glue)';
  if (url.endsWith('nopalum.js')) {
    if (/^invoke_/.test(functionName)) return 'module glue: invoke_* exception trampolines';
    if (/Asyncify|handleSleep|maybeStopUnwind|whenDone|handleAsync/.test(functionName)) {
      return 'module glue: Asyncify';
    }
    return `module glue: ${functionName || '(anonymous)'}`;
  }
  if (url === '') return `native: ${functionName || '(anonymous)'}`;
  return `${url.split('/').pop()}: ${functionName || '(anonymous)'}`;
}

function profileSplit(profile) {
  const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
  const selfMs = new Map();
  let totalMs = 0;
  profile.samples.forEach((id, i) => {
    const ms = (profile.timeDeltas[i + 1] ?? 0) / 1000;
    const group = groupOf(nodes.get(id).callFrame);
    selfMs.set(group, (selfMs.get(group) ?? 0) + ms);
    totalMs += ms;
  });
  return { selfMs, totalMs };
}

async function main() {
  const top = Number(option('top', '25'));
  const sampling = !flag('threads');
  const session = await openBrowser(kChromium, await serveFolder(option('page')));
  try {
    const page = await session.open('');
    await page.waitForSelector('#open:not([disabled])', { visible: true, timeout: 60000 });
    const devtools = await page.createCDPSession();
    await devtools.send('Profiler.enable');
    await devtools.send('Profiler.setSamplingInterval', { interval: kSamplingMicroseconds });
    await page.click('#open');
    await page.waitForFunction((n) => window.nopalum.frame >= n, { timeout: 60000, polling: 200 },
      kSkippedFrames);
    const rootPid = session.browser.process().pid;
    const before = threadTicks(rootPid);
    const frameBefore = await page.evaluate(() => window.nopalum.frame);
    if (sampling) await devtools.send('Profiler.start');
    const wallBefore = performance.now();
    await page.waitForFunction((n) => window.nopalum.frame >= n, { timeout: 120000, polling: 200 },
      kSkippedFrames + kPacedFrames + 1);
    const after = threadTicks(rootPid);
    const seconds = (performance.now() - wallBefore) / 1000;
    const { profile } = sampling ? await devtools.send('Profiler.stop') : {};
    const frames = (await page.evaluate(() => window.nopalum.frame)) - frameBefore;
    const save = option('save', '');
    if (save && profile) writeFileSync(save, JSON.stringify(profile));

    printThreads(before, after, seconds, frames);
    if (profile) printProfile(profile, seconds, frames, top);
    if (session.problems.length) console.log(`problems:\n  ${session.problems.join('\n  ')}`);
  } finally {
    await session.close();
  }
}

function printThreads(before, after, seconds, frames) {
  const byThread = new Map();
  for (const [id, thread] of after) {
    const used = (thread.ticks - (before.get(id)?.ticks ?? 0)) / kTicksPerSecond;
    byThread.set(thread.key, (byThread.get(thread.key) ?? 0) + used);
  }
  const rows = [...byThread].filter(([, used]) => used > 0).sort((a, b) => b[1] - a[1]);
  const all = rows.reduce((sum, [, used]) => sum + used, 0);
  console.log(`== ${seconds.toFixed(1)} s, ${frames} frames; share of one core by thread ==`);
  for (const [key, used] of rows) console.log(`${percent(used / seconds)}  ${key}`);
  console.log(`${percent(all / seconds)}  all of chromium`);
}

function printProfile(profile, seconds, frames, top) {
  const { selfMs, totalMs } = profileSplit(profile);
  console.log(`== the page's main thread, self time (${totalMs.toFixed(0)} ms sampled) ==`);
  const rows = [...selfMs].sort((a, b) => b[1] - a[1]).slice(0, top);
  for (const [group, ms] of rows) {
    console.log(`${percent(ms / 1000 / seconds)}  ${(ms / frames).toFixed(3).padStart(7)} ms/frame  ${group}`);
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
