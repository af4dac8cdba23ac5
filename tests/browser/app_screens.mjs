// Drives `tagmint app` in the system Chromium through its screens, the way
// a shopkeeper would, and leaves what it saw in OUT for the C++ test
// (tests/app_test.cpp) to check against independent results:
//
//   node app_screens.mjs ADDRESS OUT WORKBOOK QUEUE
//
// ADDRESS  the address `tagmint app` printed (with its token)
// OUT      a folder for sample_preview.pgm, job.bin, report.zip, seen.json
// WORKBOOK an .xlsx with the columns Artikel, Kurzname, VK, EAN, Menge
// QUEUE    the CUPS queue to print to
//
// With TAGMINT_SCREENSHOTS=DIR it also saves screenshots of the main
// screens there (tools/app_screenshots.sh). Exits 1 with the failed step.
import { chromium } from 'playwright-core';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [address, out, workbook, queue] = process.argv.slice(2);
const shots = process.env.TAGMINT_SCREENSHOTS;
const seen = {};
let step = 'start';

function check(condition, what) {
  if (!condition) throw new Error(what);
}

async function text(page, selector) {
  return (await page.locator(selector).textContent()).trim();
}

async function shot(page, name) {
  if (shots) await page.screenshot({ path: join(shots, name + '.png') });
}

// Waits for the page to settle: started, no request of its own under way,
// and the row check finished (the page asks again until it is).
async function settled(page) {
  await page.waitForFunction(() => document.body.dataset.ready === '1' && document.body.dataset.busy === '0' &&
    !document.body.dataset.checking);
}

async function choose(page, selector, value) {
  await page.selectOption(selector, value);
  await settled(page);
}

// The preview as the browser decoded it: grey values of the shown image,
// written as a PGM, with the row and pixel width it was asked for.
async function savePreview(page, name) {
  await page.waitForFunction(() => {
    const img = document.getElementById('preview');
    return img.complete && img.naturalWidth > 0 && img.src.startsWith('blob:');
  });
  const got = await page.evaluate(() => {
    const img = document.getElementById('preview');
    const canvas = document.createElement('canvas');
    canvas.width = img.naturalWidth;
    canvas.height = img.naturalHeight;
    const g = canvas.getContext('2d');
    g.drawImage(img, 0, 0);
    const rgba = g.getImageData(0, 0, canvas.width, canvas.height).data;
    const grey = [];
    for (let i = 0; i < rgba.length; i += 4) grey.push(rgba[i]);
    return { w: canvas.width, h: canvas.height, row: Number(img.dataset.row), width: Number(img.dataset.width), grey };
  });
  const head = Buffer.from(`P5\n${got.w} ${got.h}\n255\n`, 'ascii');
  writeFileSync(join(out, name + '.pgm'), Buffer.concat([head, Buffer.from(got.grey)]));
  seen[name] = { row: got.row, width: got.width };
}

async function main() {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu'],
  });
  try {
    // ---- English, from the browser's language
    step = 'open the printed address';
    const context = await browser.newContext({ locale: 'en-US', viewport: { width: 1360, height: 860 } });
    const page = await context.newPage();
    await page.goto(address);
    await settled(page);
    check(!page.url().includes('token='), 'the token stays out of the address bar: ' + page.url());
    seen.open_button = await text(page, '#open-file');

    step = 'use the sample';
    await page.click('#use-sample');
    await settled(page);
    check(await page.isVisible('#badge'), 'the sample badge shows');
    seen.sample_badge = await text(page, '#badge');
    seen.sample_row_count = await text(page, '#row-count');
    seen.sample_rows = await page.locator('#row-list li').count();
    await savePreview(page, 'sample_preview');
    await page.locator('.thumb img[src]').first().waitFor();
    await shot(page, 'app-sample');

    step = 'next row and actual size';
    await page.click('#next');
    await settled(page);
    seen.row_of = await text(page, '#row-of');
    await page.click('#zoom-actual');
    await settled(page);
    seen.actual_width = Number(await page.locator('#preview').getAttribute('data-width'));
    await page.click('#zoom-fit');

    step = 'thumbnail sizes';
    await page.click('#thumb-l');
    await page.locator('.thumb img[src]').first().waitFor();
    seen.thumbs = await page.locator('.thumb').count();

    step = 'type one label';
    await page.click('#type-one');
    await settled(page);
    await page.fill('#one-name', 'Lavender soap');
    await page.fill('#one-price', '3.50');
    await page.fill('#one-barcode', '4006381333931');
    await page.waitForFunction(() => document.getElementById('row-list').textContent.includes('Lavender soap'));
    await settled(page);
    seen.one_row_count = await text(page, '#row-count');
    seen.back_button = await text(page, '#back');
    await page.click('#back');
    await page.locator('#badge').waitFor();
    await settled(page);
    seen.back_row_count = await text(page, '#row-count');

    step = 'open the workbook';
    await page.setInputFiles('#file-input', workbook);
    await page.waitForFunction(() => document.getElementById('file-name').textContent.endsWith('.xlsx'));
    await settled(page);
    seen.file_name = await text(page, '#file-name');
    seen.headers = await page.locator('#col-name option').allTextContents();

    step = 'change the layout, the name field and the quantity';
    await choose(page, '#layout', 'price-barcode');
    seen.bad_reason = await text(page, '#row-list li.bad .why');
    await choose(page, '#col-name', '1');
    await choose(page, '#col-quantity', '4');
    seen.name_field = await page.locator('#col-name').inputValue();

    step = 'untick the last row';
    await page.locator('#row-list li[data-row="5"] input').click();
    await settled(page);
    seen.left_out = await page.locator('#left-out li').allTextContents();
    seen.print_button = await text(page, '#print');
    seen.workbook_thumbs = await page.locator('.thumb').count();
    await savePreview(page, 'workbook_preview');
    step = 'the preview of a row that cannot print';
    await page.locator('#row-list li[data-row="4"] .text').click();
    await page.waitForFunction(() => document.getElementById('preview-note').textContent.length > 0);
    seen.bad_note = await text(page, '#preview-note');
    await shot(page, 'app-workbook');

    step = 'print to the queue';
    const targets = await page.locator('#target option').allTextContents();
    check(targets.some((t) => t.startsWith(queue)), 'the queue is offered: ' + targets.join(' | '));
    await page.selectOption('#target', queue);
    await settled(page);
    await page.click('#print');
    await page.waitForFunction(() => document.getElementById('print-result').textContent.length > 0);
    seen.print_result = await text(page, '#print-result');

    step = 'save the labels';
    const [job] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
    seen.job_name = job.suggestedFilename();
    await job.saveAs(join(out, 'job.bin'));

    step = 'report a label that came out wrong';
    await page.click('#came-out-wrong');
    await page.waitForFunction(() => document.getElementById('report-text').textContent.includes('Printer:'));
    seen.report_text = await text(page, '#report-text');
    seen.mailto = await page.locator('#report-mail').getAttribute('href');
    await shot(page, 'app-report');
    const [zip] = await Promise.all([page.waitForEvent('download'), page.click('#report-download')]);
    seen.report_name = zip.suggestedFilename();
    await zip.saveAs(join(out, 'report.zip'));
    await page.click('#report-close');
    await context.close();

    // ---- French from the browser's language, then German by the switch
    step = 'French from Accept-Language';
    const fr = await browser.newContext({ locale: 'fr-FR', viewport: { width: 1360, height: 860 } });
    const frPage = await fr.newPage();
    await frPage.goto(address);
    await settled(frPage);
    seen.fr = {
      open_button: await text(frPage, '#open-file'),
      print_button: await text(frPage, '#print'),
      dims: await text(frPage, '#dims'),
      left_out: await frPage.locator('#left-out li').allTextContents(),
    };
    await shot(frPage, 'app-french');

    step = 'German by the switch';
    await frPage.selectOption('#lang', 'de');
    await frPage.waitForFunction(() => document.documentElement.lang === 'de');
    await settled(frPage);
    seen.de = {
      open_button: await text(frPage, '#open-file'),
      print_button: await text(frPage, '#print'),
      dims: await text(frPage, '#dims'),
      row_of: await text(frPage, '#row-of'),
      left_out: await frPage.locator('#left-out li').allTextContents(),
    };
    await fr.close();
  } finally {
    await browser.close();
    writeFileSync(join(out, 'seen.json'), JSON.stringify(seen, null, 1));
  }
}

main().catch((e) => {
  console.error(`app_screens: ${step}: ${e.message}`);
  process.exit(1);
});
