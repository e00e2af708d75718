// The page's form: the window's two tabs, with the run in a worker. Every
// text a file brings (its name, a header's name, a message naming it) is
// set as textContent, never as markup, and arrives escaped by the codec.
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const form = {
    main: $('form'),
    tabs: { encode: $('tab-encode'), decode: $('tab-decode') },
    inputName: $('input-name'),
    browse: $('browse'),
    inputFile: $('input-file'),
    outputName: $('output-name'),
    method: $('method'),
    width: $('width'),
    go: $('go'),
    cancel: $('cancel'),
    gaugeBar: $('gauge-bar'),
    gaugeText: $('gauge-text'),
    gauge: $('gauge'),
    message: $('message'),
    saveRow: $('save-row'),
    save: $('save'),
    recoverRow: $('recover-row'),
    recoverQuestion: $('recover-question'),
    recover: $('recover'),
    laterRow: $('later-row'),
    laterQuestion: $('later-question'),
    later: $('later'),
    laterSaves: $('later-saves'),
    status: $('status'),
  };
  // Each tab keeps its own input and output, as the window does.
  const tabs = {
    encode: { file: null, shown: '', output: '', method: '0', width: '4' },
    decode: { file: null, shown: '', output: '', method: '0', width: '4', hasFooter: true, endsEarly: '' },
  };
  let current = 'encode';
  let worker = null;
  let ready = false;
  let running = null;
  let describing = 0;
  let saved = null;
  let saving = null;
  // The later texts' outputs, each waiting to be saved.
  let laterItems = [];
  // Said when the worker cannot be started or its self-test fails: the page
  // is the one thing that cannot ask the codec for its words.
  const BROKEN =
    'Esta copia de la página de Tarvinel está dañada y no se usará: su prueba al abrirse no da el ' +
    'resultado conocido (%1). Pida otra copia de tarvinel.html a quien se la envió.';
  const NO_WORKER = 'Este navegador no puede ejecutar la página de Tarvinel (%1).';
  // Without a save dialog the output is gathered in memory until it is
  // saved: above this it is asked for first.
  let largeOutputBytes = 512 * 1024 * 1024;

  function say(text) {
    form.message.textContent = text;
  }

  // The bar moves by tenths of a percent, so that a long run shows it is
  // alive between whole ones; the text says whole percents.
  function setGauge(percent) {
    const tenths = (Math.floor(percent * 10) / 10).toFixed(1);
    form.gaugeBar.style.width = tenths + '%';
    form.gaugeText.textContent = Math.floor(percent) + '%';
    form.gauge.setAttribute('aria-valuenow', tenths === '0.0' ? '0' : tenths);
  }

  function updateForm() {
    const tab = tabs[current];
    for (const name of Object.keys(form.tabs)) form.tabs[name].setAttribute('aria-selected', String(name === current));
    form.inputName.textContent = tab.shown;
    form.outputName.value = tab.output;
    form.method.value = tab.method;
    form.width.value = tab.width;
    const busy = running !== null || saving !== null;
    form.width.disabled = busy || tab.method !== '0';
    for (const control of [form.browse, form.outputName, form.method, form.tabs.encode, form.tabs.decode])
      control.disabled = busy || !ready;
    form.go.disabled = busy || !ready || describing > 0;
    form.recover.disabled = form.later.disabled = busy || !ready;
    form.cancel.disabled = !busy;
    form.main.setAttribute('aria-busy', String(!ready || busy || describing > 0));
  }

  function keepForm() {
    const tab = tabs[current];
    tab.output = form.outputName.value;
    tab.method = form.method.value;
    tab.width = form.width.value;
  }

  function selectTab(name) {
    keepForm();
    current = name;
    say('');
    updateForm();
  }

  // The codec's two builds for the worker: the one with WebAssembly's SIMD
  // only where this browser compiles it (the worker still tries it on the
  // known vectors before it takes it), and the one every browser runs.
  // Decoded and probed once: Cancelar starts a new worker at once.
  let modules = null;
  function codecModules() {
    if (modules) return modules;
    const bytes = (id) => {
      const raw = atob($(id).textContent);
      const decoded = new Uint8Array(raw.length);
      for (let i = 0; i < raw.length; ++i) decoded[i] = raw.charCodeAt(i);
      return decoded;
    };
    const simd = bytes('simd-module');
    modules = { simd: WebAssembly.validate(simd) ? simd : null, scalar: bytes('module') };
    return modules;
  }

  function startWorker() {
    ready = false;
    describing = 0;
    const source = $('worker-source').textContent;
    try {
      worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
    } catch (error) {
      say(NO_WORKER.replace('%1', String(error)));
      return;
    }
    worker.onmessage = (event) => answered(event.data);
    worker.onerror = (event) => say(NO_WORKER.replace('%1', event.message || 'error'));
    worker.postMessage({ type: 'start', vectors: JSON.parse($('self-test').textContent), modules: codecModules() });
  }

  // The form shows a file once the worker has read it (its name escaped, a
  // text's header); GO! waits for that, as the window's does for a header.
  function chosen(file, tab) {
    if (!ready || running) return;
    Object.assign(tabs[tab], { file: file, shown: '', output: '' });
    hideOffers();
    describing += 1;
    selectTab(tab);
    worker.postMessage({ type: 'describe', tab: tab, file: file });
  }

  function described(answer) {
    describing -= 1;
    const tab = tabs[answer.tab];
    tab.shown = answer.shown;
    if (answer.message !== undefined) {
      tab.output = '';
      say(answer.message);
    } else {
      tab.output = answer.output;
      if (answer.tab === 'decode') {
        tab.method = answer.method === 'Tarvinel 1.2' ? '1' : answer.method === 'Tarvinel 2.0' ? '0' : '-1';
        if (answer.width) tab.width = answer.width;
        tab.hasFooter = answer.hasFooter;
        tab.endsEarly = answer.endsEarly;
      }
    }
    updateForm();
  }

  // A bound from above of the output's size: a text is at most 1.4 times
  // its file (16 characters for 13 bytes, a line end after each group at
  // width 1), and a file less than its text.
  function outputBytesAtMost(tab) {
    return current === 'encode' ? Math.ceil(tab.file.size * 1.4) : tab.file.size;
  }

  function gatheredInMemory() {
    return typeof window.showSaveFilePicker !== 'function';
  }

  function go() {
    keepForm();
    const tab = tabs[current];
    say('');
    form.saveRow.hidden = true;
    hideOffers();
    if (!tab.file) return say(text.missingInput);
    if (!tab.output.trim()) return say(text.missingOutput);
    if (current === 'decode' && !tab.hasFooter) {
      say(tab.endsEarly);
      return offerRecovery();
    }
    if (tab.method === '-1') return say(text.unknownMethod);
    if (gatheredInMemory() && outputBytesAtMost(tab) > largeOutputBytes && !window.confirm(text.largeOutput)) return;
    startRun(tab, false);
  }

  // A run of the form's tab; `recover`: a damaged text read leniently.
  function startRun(tab, recover) {
    running = { output: tab.output, cancelled: '' };
    setGauge(0);
    updateForm();
    form.cancel.focus();
    worker.postMessage({
      type: 'run',
      tab: current,
      file: tab.file,
      output: tab.output,
      method: Number(tab.method),
      width: tab.method === '0' ? Number(tab.width) : 0,
      recover: recover,
    });
  }

  // Ending the worker ends the run at once; its blocks were never offered.
  function cancel() {
    if (saving) saving.stopped = true;
    if (!running) return;
    const status = running.cancelled;
    worker.terminate();
    running = null;
    setGauge(0);
    form.status.textContent = status;
    startWorker();
    updateForm();
  }

  function finished(answer) {
    const name = running.output;
    running = null;
    setGauge(0);
    form.status.textContent = answer.status;
    if (answer.type === 'failed') {
      say(answer.message);
      if (answer.recoverable) offerRecovery();
    } else if (answer.recovery) {
      say(answer.recovery.message);
      offer(answer.blob, answer.recovery.output);
    } else {
      offer(answer.blob, name);
      if (answer.later) offerLaterTexts(answer.later.question);
    }
    updateForm();
  }

  // --- Recovery and the later texts of a file that holds several --------

  function hideOffers() {
    form.recoverRow.hidden = true;
    form.laterRow.hidden = true;
    for (const item of laterItems) URL.revokeObjectURL(item.url);
    laterItems = [];
    form.laterSaves.replaceChildren();
    form.laterSaves.hidden = true;
  }

  function offerRecovery() {
    form.recoverQuestion.textContent = text.recoveryQuestion;
    form.recoverRow.hidden = false;
    form.recover.focus();
  }

  function recover() {
    keepForm();
    if (!ready || running || current !== 'decode') return;
    if (gatheredInMemory() && outputBytesAtMost(tabs.decode) > largeOutputBytes && !window.confirm(text.largeOutput))
      return;
    hideOffers();
    say('');
    form.saveRow.hidden = true;
    startRun(tabs.decode, true);
  }

  function offerLaterTexts(question) {
    form.laterQuestion.textContent = question;
    form.laterRow.hidden = false;
  }

  // Each later text is decoded in the worker, in turn; they are offered
  // once all are done, each under its header's name made harmless.
  function decodeLaterTexts() {
    if (!ready || running || !tabs.decode.file) return;
    form.laterRow.hidden = true;
    running = { output: '', cancelled: '' };
    setGauge(0);
    updateForm();
    form.cancel.focus();
    worker.postMessage({ type: 'later', file: tabs.decode.file });
  }

  function laterTextsDone(answer) {
    running = null;
    setGauge(0);
    form.status.textContent = answer.status;
    say(answer.message);
    laterItems = answer.saved.map((item) => ({
      blob: item.blob,
      name: item.output,
      url: URL.createObjectURL(item.blob),
    }));
    for (const item of laterItems) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = 'Guardar «' + item.name + '»';
      button.addEventListener('click', () => save(item));
      const row = document.createElement('li');
      row.append(button);
      form.laterSaves.append(row);
    }
    form.laterSaves.hidden = laterItems.length === 0;
    updateForm();
  }

  // The output waits for the user to save it: under the name in the box,
  // which the browser's own rules make a file name again.
  function offer(blob, name) {
    if (saved) URL.revokeObjectURL(saved.url);
    saved = { blob: blob, name: name, url: URL.createObjectURL(blob) };
    form.save.textContent = 'Guardar «' + name + '»';
    form.saveRow.hidden = false;
    form.save.focus();
  }

  // The save dialog's file is written as the output is read, block by
  // block; Cancelar meanwhile aborts it, which leaves the file as it was.
  async function writeTo(handle, blob, saving) {
    const writable = await handle.createWritable();
    const reader = blob.stream().getReader();
    try {
      for (;;) {
        const block = await reader.read();
        if (saving.stopped) throw new DOMException('cancelled', 'AbortError');
        if (block.done) break;
        await writable.write(block.value);
      }
    } catch (error) {
      reader.cancel().catch(() => {});
      await writable.abort();
      throw error;
    }
    await writable.close();
  }

  async function save(item) {
    if (!item || saving) return;
    if (typeof window.showSaveFilePicker === 'function') {
      saving = { stopped: false };
      try {
        const handle = await window.showSaveFilePicker({ suggestedName: item.name });
        updateForm();
        await writeTo(handle, item.blob, saving);
      } catch (error) {
        if (error.name !== 'AbortError') say(String(error));
      } finally {
        saving = null;
        updateForm();
      }
      return;
    }
    const link = document.createElement('a');
    link.href = item.url;
    link.download = item.name;
    link.click();
  }

  const text = {};
  function answered(answer) {
    switch (answer.type) {
      case 'ready':
        ready = true;
        // Which build runs, for whoever looks (and the page's tests).
        form.main.dataset.codec = answer.codec;
        Object.assign(text, answer.text);
        updateForm();
        break;
      case 'broken':
        say(BROKEN.replace('%1', answer.failed));
        break;
      case 'described':
        described(answer);
        break;
      case 'started':
        if (running) running.cancelled = answer.cancelled;
        break;
      case 'progress':
        if (running) setGauge(answer.percent);
        break;
      case 'done':
      case 'failed':
        if (running) finished(answer);
        break;
      case 'later-done':
        if (running) laterTextsDone(answer);
        break;
    }
  }

  function looksLikeText(file) {
    return /\.trv$/i.test(file.name);
  }

  form.tabs.encode.addEventListener('click', () => selectTab('encode'));
  form.tabs.decode.addEventListener('click', () => selectTab('decode'));
  form.browse.addEventListener('click', () => form.inputFile.click());
  form.inputFile.addEventListener('change', () => {
    if (form.inputFile.files.length > 0) chosen(form.inputFile.files[0], current);
    form.inputFile.value = '';
  });
  form.method.addEventListener('change', () => {
    keepForm();
    updateForm();
  });
  form.go.addEventListener('click', go);
  form.cancel.addEventListener('click', cancel);
  form.save.addEventListener('click', () => save(saved));
  form.recover.addEventListener('click', recover);
  form.later.addEventListener('click', decodeLaterTexts);
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') cancel();
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    form.main.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => form.main.classList.remove('dragging'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    form.main.classList.remove('dragging');
    const files = event.dataTransfer ? event.dataTransfer.files : [];
    if (files.length > 0) chosen(files[0], looksLikeText(files[0]) ? 'decode' : 'encode');
  });
  // For the page's tests, which cannot make a file of 512 MiB: the size above
  // which go() asks before gathering an output in memory. A property of
  // the page's own object, not something a link or a text can set.
  window.tarvinelTest = Object.freeze({
    setLargeOutputBytes(bytes) {
      largeOutputBytes = bytes;
    },
  });
  updateForm();
  startWorker();
})();
