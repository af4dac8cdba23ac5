// Measures how long `tagmint app` takes from choosing a spreadsheet to the
// first label shown, in the system Chromium:
//
//   node first_label.mjs ADDRESS WORKBOOK [RUNS]
//
// Prints one line per run, in milliseconds, from the file being handed to
// the page to the preview image being decoded. (tools/app_speed.sh)
import { chromium } from 'playwright-core';

const [address, workbook, runs = '3'] = process.argv.slice(2);
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
const page = await browser.newPage();
await page.goto(address);
await page.waitForFunction(() => document.body.dataset.ready === '1');
for (let i = 0; i < Number(runs); i++) {
  // Start from no file: Close file, then the preview has no image.
  if (i > 0) await page.click('#close-file');
  await page.waitForFunction(() => document.body.dataset.busy === '0' && document.getElementById('file-name').textContent === '');
  await page.evaluate(() => { document.getElementById('preview').removeAttribute('src'); });
  const start = Date.now();
  await page.setInputFiles('#file-input', workbook);
  await page.waitForFunction(() => {
    const img = document.getElementById('preview');
    return document.getElementById('file-name').textContent !== '' &&
      img.complete && img.naturalWidth > 0 && img.src.startsWith('blob:');
  }, null, { polling: 'raf' });
  console.log(`first label: ${Date.now() - start} ms`);
}
await browser.close();
