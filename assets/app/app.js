// Tagmint's screens in the browser. The server does the work (reading the
// spreadsheet, checking rows, drawing previews, building and sending jobs);
// this page shows its state and sends the user's choices. Every text comes
// from the server's message table in the chosen language.

const $ = (id) => document.getElementById(id);
let texts = {};
let state = null;
let version = 0;          // bumped after every change, so images reload
let zoom = 'fit';         // 'fit' or 'actual'
let display = null;       // the screen's pixels per millimetre (server's answer)
let thumbSize = 'm';
let lastFile = null;      // the File last opened, for Reload
let lastHandle = null;    // its file handle, where the browser gives one (reads the file anew)
const thumbWidths = { s: 110, m: 170, l: 260 };

function t(key) { return texts[key] ?? key; }

// printf-style %d and %s, as the message table writes them.
function fmt(key, ...args) {
  let i = 0;
  return t(key).replace(/%(\.\*)?[ds%]/g, (m) => (m === '%%' ? '%' : String(args[i++])));
}

// Requests under way, for anyone waiting for the page to settle (the
// browser tests read it from body[data-busy]).
let busy = 0;
async function tracked(promise) {
  document.body.dataset.busy = String(++busy);
  try {
    return await promise;
  } finally {
    document.body.dataset.busy = String(--busy);
  }
}

async function api(method, path, params = {}, body) {
  return tracked(request(method, path, params, body));
}

async function request(method, path, params, body) {
  const query = new URLSearchParams(params).toString();
  const res = await fetch(path + (query ? '?' + query : ''), {
    method,
    body,
    headers: body ? { 'Content-Type': 'application/octet-stream' } : {},
  });
  const type = res.headers.get('Content-Type') || '';
  const data = type.startsWith('application/json') ? await res.json() : await res.text();
  if (!res.ok) throw Object.assign(new Error(typeof data === 'string' ? data.trim() : res.statusText), { status: res.status });
  return data;
}

async function loadTexts() {
  const m = await api('GET', '/api/messages');
  texts = m.texts;
  document.documentElement.lang = m.lang;
  $('lang').value = m.lang;
  for (const el of document.querySelectorAll('[data-t]')) el.textContent = t(el.dataset.t);
  for (const el of document.querySelectorAll('[data-tp]')) el.placeholder = t(el.dataset.tp);
  for (const el of document.querySelectorAll('[data-ta]')) el.title = t(el.dataset.ta);
}

function options(select, items, current) {
  select.replaceChildren(...items.map(([value, label]) => {
    const o = document.createElement('option');
    o.value = value;
    o.textContent = label;
    return o;
  }));
  select.value = String(current);
}

function setState(s) {
  const old = state;
  state = s;
  version++;
  render(old);
}

async function refresh() { setState(await api('GET', '/api/state')); }

async function change(fn) {
  $('open-error').textContent = '';
  try {
    setState(await fn());
  } catch (e) {
    $('open-error').textContent = e.message;
  }
}

function render(old) {
  const s = state;
  const open = s.source !== 'none';
  $('badge').hidden = s.source !== 'sample';
  $('file-name').textContent = s.file;
  $('file-name').title = s.encoding;
  $('read-note').textContent = s.read_note;
  $('read-note').hidden = !s.read_note;
  $('file-notes').textContent = (s.notes || []).join(' · ');
  $('file-notes').hidden = !(s.notes || []).length;
  $('reload').disabled = s.source !== 'file' || !(lastFile || lastHandle);
  $('close-file').disabled = !open;
  $('one').hidden = s.source !== 'one';
  $('back').hidden = !s.back;
  $('back').textContent = s.back;

  const headers = s.headers.map((h, i) => [String(i), h || fmt('column_of', i + 1)]);
  const none = [['-1', t('no_column')]];
  options($('col-name'), none.concat(headers), s.columns.name);
  options($('col-price'), none.concat(headers), s.columns.price);
  options($('col-barcode'), none.concat(headers), s.columns.barcode);
  options($('col-quantity'), [['-1', t('one_each')]].concat(headers), s.columns.quantity);
  for (const id of ['col-name', 'col-price', 'col-barcode', 'col-quantity']) $(id).disabled = !open;

  options($('size'), s.sizes.map((z) => [z.id, `${z.name} (${z.dims})`]), s.size);
  options($('layout'), s.layouts.map((l) => [l.id, l.name]), s.layout);
  options($('symbology'), [['auto', `(${s.auto_symbology})`], ['code128', 'Code 128'], ['ean13', 'EAN-13'], ['upca', 'UPC-A']], s.symbology);
  options($('printer'), s.printers.map((p) => [p.id, p.name]), s.printer);

  $('row-of').textContent = open ? s.row_of : '';
  $('prev').disabled = !open || s.row <= 0;
  $('next').disabled = !open || s.row >= s.rows - 1;
  $('dims').textContent = s.dims;
  $('row-count').textContent = open ? s.row_count : '';
  const c = s.counts;
  const checked = s.checked;
  $('cant-print').textContent = checked ? c.cant_print : '';
  $('left-out').replaceChildren(...(checked ? c.left_out : []).map((text) => {
    const li = document.createElement('li');
    li.textContent = text;
    return li;
  }));
  $('labels-text').textContent = checked ? c.labels_text : (open ? '…' : '');
  const labels = checked ? c.labels : 0;
  $('print').textContent = checked ? c.print_n : t('print_labels');
  $('save').textContent = checked ? c.save_n : t('save_labels');
  $('save').setAttribute('download', 'labels.' + s.extension);
  const sending = s.print.state === 'sending';
  $('print').disabled = !labels || sending || !s.target;
  $('save').classList.toggle('disabled', !labels);
  $('test-offer').hidden = !(s.test_offer && open && !sending);
  $('target-note').textContent = s.target ? '' : t('choose_printer_why');
  showPrint(s.print);

  drawPreview();
  const structural = !old || old.doc !== s.doc ||
    JSON.stringify([old.columns, old.size, old.layout, old.printer, old.symbology, old.checked]) !==
    JSON.stringify([s.columns, s.size, s.layout, s.printer, s.symbology, s.checked]);
  if (structural) {
    loadRows(true);
    loadThumbs(true);
  } else {
    markCurrentRow();
    // A tick changes which labels print, not the rows' list.
    if (JSON.stringify(old.counts) !== JSON.stringify(s.counts)) loadThumbs(true);
  }
  if (!checked && open) {
    document.body.dataset.checking = '1';
    setTimeout(refresh, 400);
  } else {
    delete document.body.dataset.checking;
  }
}

// ------------------------------------------------------------- preview

function previewWidth() {
  const dpr = window.devicePixelRatio || 1;
  if (zoom === 'actual' && display) return Math.round(display.px_per_mm * parseFloat(state.width_mm) * dpr);
  const stage = $('stage').clientWidth - 40;
  const mm = parseFloat(state.width_mm), hmm = parseFloat(state.height_mm);
  const byHeight = (window.innerHeight * 0.42) * mm / hmm;
  return Math.max(40, Math.round(Math.min(stage, byHeight, 900) * dpr));
}

function drawPreview() {
  const img = $('preview');
  $('zoom-fit').classList.toggle('on', zoom === 'fit');
  $('zoom-actual').classList.toggle('on', zoom === 'actual');
  if (!state || state.source === 'none') {
    img.hidden = true;
    $('preview-note').textContent = '';
    return;
  }
  const dpr = window.devicePixelRatio || 1;
  const width = previewWidth();
  const url = `/api/preview.png?row=${state.row}&width=${width}&v=${version}`;
  img.hidden = false;
  img.style.width = (width / dpr) + 'px';
  $('preview-note').textContent = state.problem;
  tracked(fetch(url).then(async (res) => {
    if (res.ok) {
      const blob = await res.blob();
      if (img.dataset.url) URL.revokeObjectURL(img.dataset.url);
      img.dataset.url = URL.createObjectURL(blob);
      img.src = img.dataset.url;
      img.dataset.row = String(state.row);
      img.dataset.width = String(width);
    } else {
      img.removeAttribute('src');
      const why = (await res.text()).trim();
      $('preview-note').textContent = noteFor(why);
    }
  }));
}

function noteFor(why) {
  return state.problem || why;
}

async function loadDisplay() {
  const dpr = window.devicePixelRatio || 1;
  display = await api('GET', '/api/display', { dpr, screen: Math.round(screen.width * dpr) });
}

// ------------------------------------------------------------- rows

let rowsLoaded = 0;
let rowsObserver = null;

async function loadRows(reset) {
  const list = $('row-list');
  if (reset) {
    list.replaceChildren();
    rowsLoaded = 0;
  }
  if (!state || state.source === 'none') return;
  const page = await api('GET', '/api/rows', { first: rowsLoaded, count: 100 });
  for (const r of page.items) {
    const li = document.createElement('li');
    li.dataset.row = r.row;
    li.classList.toggle('bad', r.copies < 0);
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.checked = r.ticked;
    box.addEventListener('click', (e) => {
      e.stopPropagation();
      change(() => api('POST', '/api/tick', { row: r.row, on: box.checked ? 1 : 0 }));
    });
    const text = document.createElement('span');
    text.className = 'text';
    text.textContent = [r.name, r.price, r.barcode].filter(Boolean).join(' · ');
    const n = document.createElement('span');
    n.className = 'n';
    n.textContent = String(r.row);
    n.title = r.name;
    const head = document.createElement('span');
    head.append(box, ' ', n);
    li.append(head, text);
    if (r.why) {
      const why = document.createElement('span');
      why.className = 'why';
      why.textContent = r.why;
      li.append(why);
    }
    li.addEventListener('click', () => change(() => api('POST', '/api/choose', { key: 'row', value: r.row })));
    list.append(li);
  }
  rowsLoaded += page.items.length;
  markCurrentRow();
  if (rowsObserver) rowsObserver.disconnect();
  if (rowsLoaded < page.rows && list.lastElementChild) {
    rowsObserver = new IntersectionObserver((entries) => {
      if (entries.some((e) => e.isIntersecting)) {
        rowsObserver.disconnect();
        loadRows(false);
      }
    });
    rowsObserver.observe(list.lastElementChild);
  }
  $('select-all').checked = page.items.length > 0 && page.items.every((r) => r.ticked);
}

function markCurrentRow() {
  for (const li of $('row-list').children) li.classList.toggle('current', Number(li.dataset.row) === state.row);
}

// ------------------------------------------------------------- thumbnails

let thumbsLoaded = 0;
let thumbsMore = false;
let thumbObserver = null;
let moreObserver = null;

function thumbImages() {
  if (thumbObserver) thumbObserver.disconnect();
  // Only the thumbnails that scroll into view are rendered.
  thumbObserver = new IntersectionObserver((entries) => {
    for (const e of entries) {
      if (!e.isIntersecting) continue;
      const img = e.target;
      thumbObserver.unobserve(img);
      img.src = img.dataset.src;
    }
  }, { rootMargin: '100px' });
}

async function loadThumbs(reset) {
  const box = $('thumbs');
  box.style.setProperty('--thumb', thumbWidths[thumbSize] + 'px');
  for (const k of ['s', 'm', 'l']) $('thumb-' + k).classList.toggle('on', k === thumbSize);
  if (reset) {
    box.replaceChildren();
    thumbsLoaded = 0;
    thumbImages();
  }
  if (!state || state.source === 'none') return;
  const page = await api('GET', '/api/labels', { first: thumbsLoaded, count: 60 });
  const width = Math.round(thumbWidths[thumbSize] * (window.devicePixelRatio || 1));
  for (const item of page.items) {
    const div = document.createElement('div');
    div.className = 'thumb';
    const img = document.createElement('img');
    img.alt = '';
    img.dataset.src = `/api/preview.png?row=${item.row}&width=${width}&thumb=1&v=${version}`;
    img.dataset.row = item.row;
    div.append(img);
    if (item.copies > 1) {
      const copies = document.createElement('span');
      copies.className = 'copies';
      copies.textContent = '× ' + item.copies;
      div.append(copies);
    }
    div.addEventListener('click', () => change(() => api('POST', '/api/choose', { key: 'row', value: item.row })));
    box.append(div);
    thumbObserver.observe(img);
  }
  thumbsLoaded += page.items.length;
  thumbsMore = page.more;
  if (moreObserver) moreObserver.disconnect();
  // While the rows are still being checked a page may bring nothing new;
  // the page reloads the thumbnails when the check is done.
  if (thumbsMore && page.items.length > 0 && box.lastElementChild) {
    moreObserver = new IntersectionObserver((entries) => {
      if (entries.some((e) => e.isIntersecting)) {
        moreObserver.disconnect();
        loadThumbs(false);
      }
    });
    moreObserver.observe(box.lastElementChild);
  }
}

// ------------------------------------------------------------- printing

async function loadPrinters() {
  const p = await api('GET', '/api/printers');
  const items = [['', t('not_chosen')]];
  for (const q of p.items) items.push([q.id, q.kind === 'cups' ? `${q.id} (${q.guess})` : q.id]);
  if (p.items.length === 0) items[0][1] = t('no_printer');
  options($('target'), items, state.target);
  if (!state.target && p.suggested) {
    $('target').value = p.suggested;
    await change(() => api('POST', '/api/choose', { key: 'target', value: p.suggested }));
  }
}

let polling = false;

function showPrint(p) {
  const out = $('print-result');
  $('progress').hidden = p.state !== 'sending';
  out.classList.toggle('bad', p.state === 'done' && !p.ok);
  if (p.state === 'done') out.textContent = p.ok ? p.sentence : `${p.sentence} ${p.advice}`;
  else if (p.state === 'sending') out.textContent = '';
  if (p.state === 'sending' && !polling) {
    polling = true;
    setTimeout(async () => {
      polling = false;
      await refresh();
    }, 300);
  }
}

async function startPrint(test) {
  $('print-result').textContent = '';
  try {
    await api('POST', '/api/print', { test: test ? 1 : 0 });
  } catch (e) {
    $('print-result').textContent = e.message;
    $('print-result').classList.add('bad');
    return;
  }
  await refresh();
}

// ------------------------------------------------------------- opening

async function openFile(file, handle = null) {
  lastFile = file;
  lastHandle = handle;
  await change(() => api('POST', '/api/open', { name: file.name }, file));
}

// Where the browser offers file handles (Chromium), the file is picked
// through one, so that Reload reads what is on the disk now; elsewhere the
// plain file input.
async function pickFile() {
  if (!window.showOpenFilePicker) {
    $('file-input').click();
    return;
  }
  let handle;
  try {
    [handle] = await window.showOpenFilePicker({
      types: [{
        description: t('open_filter'),
        accept: {
          'text/csv': ['.csv', '.tsv', '.txt'],
          'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet': ['.xlsx'],
        },
      }],
    });
  } catch (e) {
    return;  // the user cancelled
  }
  await openFile(await handle.getFile(), handle);
}

async function reload() {
  try {
    const file = lastHandle ? await lastHandle.getFile() : lastFile;
    if (file) await openFile(file, lastHandle);
  } catch (e) {
    $('open-error').textContent = fmt('cannot_read_file', e.message);
  }
}

function typeOne() {
  return api('POST', '/api/one', {
    name: $('one-name').value,
    price: $('one-price').value,
    barcode: $('one-barcode').value,
  });
}

// ------------------------------------------------------------- report

async function openReport() {
  const dialog = $('report');
  const mail = $('report-mail');
  try {
    const r = await api('GET', '/api/report');
    $('report-text').textContent = r.text;
    mail.href = `mailto:?subject=${encodeURIComponent(r.subject)}&body=${encodeURIComponent(r.text)}`;
    mail.classList.remove('disabled');
    $('report-download').classList.remove('disabled');
  } catch (e) {
    $('report-text').textContent = e.message;
    mail.href = '#';
    mail.classList.add('disabled');
    $('report-download').classList.add('disabled');
  }
  dialog.showModal();
}

// ------------------------------------------------------------- wiring

function wire() {
  $('open-file').addEventListener('click', pickFile);
  $('file-input').addEventListener('change', () => {
    const file = $('file-input').files[0];
    if (file) openFile(file);
    $('file-input').value = '';
  });
  const drop = $('drop');
  document.addEventListener('dragover', (e) => {
    e.preventDefault();
    drop.classList.add('over');
  });
  document.addEventListener('dragleave', () => drop.classList.remove('over'));
  document.addEventListener('drop', async (e) => {
    e.preventDefault();
    drop.classList.remove('over');
    const item = e.dataTransfer.items && e.dataTransfer.items[0];
    const file = e.dataTransfer.files[0];
    const handle = item && item.getAsFileSystemHandle ? await item.getAsFileSystemHandle() : null;
    if (file) openFile(file, handle && handle.kind === 'file' ? handle : null);
  });
  $('use-sample').addEventListener('click', () => change(() => api('POST', '/api/sample')));
  $('type-one').addEventListener('click', () => change(typeOne));
  let typing = null;
  for (const id of ['one-name', 'one-price', 'one-barcode']) {
    $(id).addEventListener('input', () => {
      clearTimeout(typing);
      typing = setTimeout(() => change(typeOne), 250);
    });
  }
  $('back').addEventListener('click', () => change(() => api('POST', '/api/back')));
  $('reload').addEventListener('click', reload);
  $('close-file').addEventListener('click', () => change(() => api('POST', '/api/close')));
  const choose = (id, key) => $(id).addEventListener('change', () =>
    change(() => api('POST', '/api/choose', { key, value: $(id).value })));
  choose('size', 'size');
  choose('layout', 'layout');
  choose('printer', 'printer');
  choose('symbology', 'symbology');
  for (const key of ['name', 'price', 'barcode']) {
    $('col-' + key).addEventListener('change', () => {
      const v = $('col-' + key).value;
      change(() => api('POST', '/api/choose', { key, value: v === '-1' ? 'off' : v }));
    });
  }
  $('col-quantity').addEventListener('change', () => {
    const v = $('col-quantity').value;
    change(() => api('POST', '/api/choose', { key: 'quantity', value: v === '-1' ? 'off' : v }));
  });
  $('prev').addEventListener('click', () => change(() => api('POST', '/api/choose', { key: 'row', value: state.row - 1 })));
  $('next').addEventListener('click', () => change(() => api('POST', '/api/choose', { key: 'row', value: state.row + 1 })));
  $('zoom-fit').addEventListener('click', () => { zoom = 'fit'; drawPreview(); });
  $('zoom-actual').addEventListener('click', () => { zoom = 'actual'; drawPreview(); });
  for (const k of ['s', 'm', 'l']) {
    $('thumb-' + k).addEventListener('click', () => {
      thumbSize = k;
      version++;
      loadThumbs(true);
    });
  }
  $('select-all').addEventListener('change', () =>
    change(() => api('POST', '/api/tick', { all: $('select-all').checked ? 1 : 0 })).then(() => loadRows(true)));
  $('target').addEventListener('change', () => change(() => api('POST', '/api/choose', { key: 'target', value: $('target').value })));
  $('direct').addEventListener('change', async () => {
    try {
      await api('POST', '/api/direct', { address: $('direct').value });
      await change(() => api('POST', '/api/choose', { key: 'target', value: $('direct').value }));
      await loadPrinters();
      $('direct').value = '';
    } catch (e) {
      $('target-note').textContent = e.message;
    }
  });
  $('print').addEventListener('click', () => startPrint(false));
  $('test-print').addEventListener('click', () => startPrint(true));
  $('test-dismiss').addEventListener('click', () => { $('test-offer').hidden = true; });
  $('came-out-wrong').addEventListener('click', openReport);
  $('report-close').addEventListener('click', () => $('report').close());
  $('lang').addEventListener('change', async () => {
    await api('POST', '/api/lang', { lang: $('lang').value });
    await loadTexts();
    await refresh();
    await loadPrinters();
  });
  window.addEventListener('resize', () => { if (zoom === 'fit') drawPreview(); });
}

async function start() {
  wire();
  await loadTexts();
  await loadDisplay();
  await refresh();
  await loadPrinters();
  document.body.dataset.ready = '1';
}

start();
