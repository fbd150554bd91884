// Measures the card's page in Debian's chromium (headless) and prints the figures
// (page_figures.mjs): the size of the download, what the page fetches with no greeting and with a
// Latin and an Arabic one, the time from the button to the first frame, the
// pacing of the frames and the processor time the page takes.
// With --lang TAG the browser's language is TAG, which chooses the captions the page starts with
// (none when the card has no captions in that language).
// With --downloads-only it stops after the sizes and what the page fetches.
//   node measure_page.mjs [--page build/web] [--lang TAG] [--downloads-only]
import {
  downloadSize, kPacedFrames, kSkippedFrames, measurePlayback, pageDownload,
} from './page_figures.mjs';

// The page opened with no greeting, and with the link of a Latin and of an Arabic one.
const kGreetingLinks = {
  'no greeting': '',
  'a Latin greeting': '#to=Zo%C3%AB&from=%C3%89lodie&message=Joyeux%20anniversaire%20!',
  'an Arabic greeting': '#to=%D9%84%D9%8A%D9%84%D9%89&from=%D8%B3%D8%A7%D9%85%D9%8A',
};

async function main() {
  const argv = process.argv.slice(2);
  const option = (name) => (argv.includes(name) ? argv[argv.indexOf(name) + 1] : undefined);
  const folder = option('--page') ?? 'build/web';
  const language = option('--lang');
  const size = downloadSize(folder);
  console.log(`Download (${folder}), raw and gzip level 6:`);
  for (const row of size.rows) console.log(`  ${row.name.padEnd(20)} ${row.raw.toString().padStart(10)} ${row.gzip.toString().padStart(10)}`);
  console.log(`  ${'total'.padEnd(20)} ${size.total.raw.toString().padStart(10)} ${size.total.gzip.toString().padStart(10)}`);

  for (const [name, fragment] of Object.entries(kGreetingLinks)) {
    const fetched = await pageDownload(folder, fragment);
    console.log(`What the page fetches, ${name}: ${fetched.total.raw} raw, ${fetched.total.gzip} gzip`);
    for (const row of fetched.rows) {
      console.log(`  ${row.name.padEnd(30)} ${row.raw.toString().padStart(10)} ${row.gzip.toString().padStart(10)}`);
    }
  }
  if (argv.includes('--downloads-only')) return;

  const figures = await measurePlayback(folder,
    language ? [`--lang=${language}`, `--accept-lang=${language}`] : []);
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
