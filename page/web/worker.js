// The page's runs, off the page's thread: the codec's module reads the
// chosen File in blocks and hands the output's blocks back, which become a
// Blob only when the run commits. The page ends a run by ending this worker
// (Cancelar), so nothing here has to look for a cancel between blocks.
'use strict';

// The browser reads the File ahead of the codec, on its own thread, into
// blocks of this size, this many ahead: the codec seldom waits, and a large
// file is never held whole (nor a buffer left behind per block, which the
// worker's collector would free only late).
const READ_BLOCK = 4 << 20;
const BLOCKS_AHEAD = 3;

// Fills `buffer` with up to `length` bytes of a stream's BYOB `reader`
// (which takes the buffer and gives it back, moved); the bytes read.
async function readBlock(reader, buffer, length) {
  let got = 0;
  while (got < length) {
    const { value, done } = await reader.read(new Uint8Array(buffer, got, length - got));
    if (value) buffer = value.buffer;
    if (done) break;
    got += value.byteLength;
  }
  return new Uint8Array(buffer, 0, got);
}

// A File, read where the codec asks: in turn through a stream, a few blocks
// ahead; a jump (a text's footer, read from the end; a second pass from the
// start) starts the stream again there.
class FileSource {
  constructor(file) {
    this.file = file;
    this.reader = null;
    this.blocks = []; // from the one the codec reads on, read or being read
    this.next = 0; // where the stream's next block starts
    this.chain = null; // the last block's reading: the stream reads in order
    this.spare = []; // buffers of blocks the codec has passed
    this.joined = new Uint8Array(0); // a read across blocks, put together
  }
  size() {
    return this.file.size;
  }
  // The `n` bytes at `offset` (fewer only at the file's end), as a view
  // valid until the next read, or the promise of one when the browser has
  // not read them yet.
  read(offset, n) {
    const block = this.blockAt(offset);
    const start = offset - block.offset;
    if (block.bytes && start + n <= block.bytes.length) return block.bytes.subarray(start, start + n);
    return this.gather(offset, n);
  }
  async gather(offset, n) {
    let got = 0;
    while (got < n) {
      const block = this.blockAt(offset + got);
      await block.ready;
      const start = offset + got - block.offset;
      const part = block.bytes.subarray(start, Math.min(block.bytes.length, start + n - got));
      if (part.length === 0) break; // the file is shorter than when chosen
      if (got === 0 && part.length === n) return part;
      if (this.joined.length < n) this.joined = new Uint8Array(n);
      this.joined.set(part, got);
      got += part.length;
    }
    return this.joined.subarray(0, got);
  }
  // The block that holds `offset`, the blocks before it given back, the
  // blocks after it asked for.
  blockAt(offset) {
    while (this.blocks.length > 1 && this.blocks[1].offset <= offset) this.giveBack(this.blocks.shift());
    const block = this.blocks[0];
    if (!block || offset < block.offset || offset >= this.next) this.restartAt(offset);
    this.readAhead();
    return this.blocks[0];
  }
  restartAt(offset) {
    if (this.reader) this.reader.cancel().catch(() => {});
    for (const block of this.blocks) this.giveBack(block);
    this.blocks = [];
    this.reader = this.file.slice(offset).stream().getReader({ mode: 'byob' });
    this.next = offset;
    this.chain = Promise.resolve();
  }
  readAhead() {
    while (this.blocks.length <= BLOCKS_AHEAD && this.next < this.file.size) {
      const length = Math.min(READ_BLOCK, this.file.size - this.next);
      const block = { offset: this.next, bytes: null };
      const reader = this.reader;
      const buffer = this.spare.pop() || new ArrayBuffer(READ_BLOCK);
      block.ready = this.chain
        .then(() => readBlock(reader, buffer, length))
        .then((bytes) => {
          block.bytes = bytes;
        });
      block.ready.catch(() => {}); // told to the codec by the read that waits for it
      this.chain = block.ready;
      this.next += length;
      this.blocks.push(block);
    }
  }
  giveBack(block) {
    if (block.bytes && block.bytes.buffer.byteLength === READ_BLOCK) this.spare.push(block.bytes.buffer);
  }
}

// How often at most the page's gauge is told where a run is.
const GAUGE_INTERVAL_MS = 100;

// A run's place in its input, told to the page.
class ReadGauge {
  constructor(size) {
    this.size = Math.max(1, size);
    this.told = -Infinity;
  }
  at(position) {
    const now = performance.now();
    if (now - this.told < GAUGE_INTERVAL_MS) return;
    this.told = now;
    postMessage({ type: 'progress', percent: Math.min(100, (100 * position) / this.size) });
  }
}
const QUIET_GAUGE = { at() {} };

// Bytes in memory: the self-test's vectors.
class BytesSource {
  constructor(bytes) {
    this.bytes = bytes;
  }
  size() {
    return this.bytes.length;
  }
  read(offset, n) {
    return this.bytes.subarray(offset, offset + n);
  }
}

// The output's writer, a worker of this worker's: making a Blob part copies
// it into the browser's store, which took as long as the codec's own work
// when done between its blocks. The codec's thread hands it full blocks,
// moved, not copied; it gives each block back once it has taken its bytes.
function writerThread() {
  'use strict';
  // Output gathered before it becomes a Blob of its own, which the browser may
  // keep outside the worker's memory: one copy per part, not one per block.
  const OUTPUT_PART = 16 << 20;

  // One writing's bytes. The codec opens a new writing when a decode starts
  // over, and drops one that fails; only a committed writing is a result. The
  // blocks are copied into one buffer, kept from run to run, and each full
  // buffer into a Blob part (a Blob copies what it is made from).
  class BlobSink {
    constructor() {
      this.result = null;
      this.buffer = null;
      this.reset();
    }
    reset() {
      this.parts = [];
      this.used = 0;
      this.size = 0;
    }
    open() {
      this.reset();
      this.result = null;
    }
    // `bytes` is a view of a block given back after the call.
    write(bytes) {
      if (!this.buffer) this.buffer = new Uint8Array(OUTPUT_PART);
      this.size += bytes.length;
      while (bytes.length > 0) {
        const n = Math.min(bytes.length, OUTPUT_PART - this.used);
        this.buffer.set(bytes.subarray(0, n), this.used);
        this.used += n;
        bytes = bytes.subarray(n);
        if (this.used === OUTPUT_PART) this.flush();
      }
    }
    flush() {
      if (this.used > 0) this.parts.push(new Blob([this.buffer.subarray(0, this.used)]));
      this.used = 0;
    }
    commit() {
      this.flush();
      this.result = new Blob(this.parts, { type: 'application/octet-stream' });
      this.reset();
    }
    drop() {
      this.reset();
    }
  }

  const sink = new BlobSink();
  onmessage = (event) => {
    const message = event.data;
    if (message.type === 'open') {
      sink.open();
    } else if (message.type === 'write') {
      sink.write(new Uint8Array(message.block, 0, message.length));
      postMessage({ type: 'free', block: message.block }, [message.block]);
    } else if (message.type === 'commit') {
      sink.commit();
      postMessage({ type: 'committed', blob: sink.result });
      sink.result = null;
    } else if (message.type === 'drop') {
      sink.drop();
    }
  };
}

// Output handed to the writer in blocks of this size, this many at most on
// their way: the codec's reads wait while the writer is behind (see
// host.read), so that a slow writer never has the output pile up.
const OUTPUT_BLOCK = 4 << 20;
const BLOCKS_HANDED = 4;

// The codec's side of the writer: its blocks, and the writings' ends.
class HandedSink {
  constructor() {
    const source = '(' + writerThread.toString() + ')();';
    this.writer = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
    this.writer.onmessage = (event) => this.answered(event.data);
    this.spare = [];
    this.handed = 0;
    this.block = null;
    this.used = 0;
    this.waiting = [];
    this.result = null; // the committed writing's Blob, to come
    this.keep = null;
  }
  open() {
    this.used = 0;
    this.result = null;
    this.writer.postMessage({ type: 'open' });
  }
  // `bytes` is a view of the module's memory, gone after the call.
  write(bytes) {
    while (bytes.length > 0) {
      if (!this.block) this.block = this.spare.pop() || new ArrayBuffer(OUTPUT_BLOCK);
      const n = Math.min(bytes.length, OUTPUT_BLOCK - this.used);
      new Uint8Array(this.block, this.used, n).set(bytes.subarray(0, n));
      this.used += n;
      bytes = bytes.subarray(n);
      if (this.used === OUTPUT_BLOCK) this.hand();
    }
  }
  hand() {
    if (this.used > 0) {
      this.writer.postMessage({ type: 'write', block: this.block, length: this.used }, [this.block]);
      this.handed += 1;
      this.block = null;
    }
    this.used = 0;
  }
  commit() {
    this.hand();
    this.result = new Promise((keep) => {
      this.keep = keep;
    });
    this.writer.postMessage({ type: 'commit' });
  }
  drop() {
    this.used = 0;
    this.writer.postMessage({ type: 'drop' });
  }
  // A promise kept once the writer has room for another block, or null when
  // it has room now.
  room() {
    if (this.handed < BLOCKS_HANDED) return null;
    return new Promise((go) => this.waiting.push(go));
  }
  answered(message) {
    if (message.type === 'free') {
      this.handed -= 1;
      this.spare.push(message.block);
      const waiting = this.waiting.shift();
      if (waiting) waiting();
    } else if (message.type === 'committed') {
      this.keep(message.blob);
    }
  }
}

const host = {
  source: null,
  sink: new HandedSink(),
  inputSize() {
    return this.source.size();
  },
  // The codec reads often, and writes what it read: while the writer is
  // behind, the next read waits for it.
  read(offset, n) {
    this.gauge.at(offset + n);
    const room = this.sink.room();
    if (room) return room.then(() => this.source.read(offset, n));
    return this.source.read(offset, n);
  },
  openOutput() {
    this.sink.open();
  },
  write(bytes) {
    this.sink.write(bytes);
  },
  commitOutput() {
    this.sink.commit();
  },
  dropOutput() {
    this.sink.drop();
  },
  // The codec's own gauge moves by whole percents, too seldom on a long
  // run: the page's follows the input's bytes read instead.
  progress() {},
  gauge: QUIET_GAUGE,
};

let codec = null;

function text(name, types, args) {
  return codec.ccall(name, 'string', types, args);
}

// A call that reads no input, answered at once.
function number(name, types, args) {
  return codec.ccall(name, 'number', types, args);
}

function result(field) {
  return text('tv_result', ['number'], [field]);
}

function failureMessage(file) {
  return text('tv_failure_message', ['string'], [file]);
}

// A run of the codec's: it may wait for the input (see js_imports.js), and
// answers through a promise.
function call(name, types, args) {
  return codec.ccall(name, 'number', types, args, { async: true });
}

// Runs the codec over `source`; the committed output, or null.
async function runOn(source, gauge, run) {
  host.source = source;
  host.gauge = gauge;
  host.sink.result = null;
  try {
    return (await run()) === 1 ? await host.sink.result : null;
  } finally {
    host.source = null;
    host.gauge = QUIET_GAUGE;
  }
}

function encodeWith(source, gauge, name, method, width) {
  return runOn(source, gauge, () => call('tv_encode', ['string', 'number', 'number'], [name, method, width]));
}

function decodeWith(source, gauge, method, width) {
  return runOn(source, gauge, () => call('tv_decode', ['number', 'number'], [method, width]));
}

function sameBytes(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}

function fromBase64(text) {
  const raw = atob(text);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
  return bytes;
}

// Encodes and decodes the vectors the native program wrote when the page
// was built: a page altered on the way (saved by a browser, re-encoded by a
// mail program) must not write wrong files. The name of the failing case,
// or null when every case gives the known bytes.
async function selfTestFailure(vectors) {
  const input = fromBase64(vectors.input);
  const reader = new FileReaderSync();
  for (const c of vectors.cases) {
    const expected = fromBase64(c.text);
    const encoded = await encodeWith(new BytesSource(input), QUIET_GAUGE, vectors.name, c.method, c.width);
    if (!encoded || !sameBytes(new Uint8Array(reader.readAsArrayBuffer(encoded)), expected))
      return 'codificar ' + c.label;
    const decoded = await decodeWith(new BytesSource(expected), QUIET_GAUGE, -1, 0);
    if (!decoded || !sameBytes(new Uint8Array(reader.readAsArrayBuffer(decoded)), input))
      return 'decodificar ' + c.label;
  }
  return null;
}

async function describe(message) {
  const file = message.file;
  const answer = { type: 'described', tab: message.tab, shown: text('tv_visible', ['string'], [file.name]) };
  if (message.tab === 'encode') {
    answer.output = text('tv_encoded_name', ['string'], [file.name]);
    return answer;
  }
  host.source = new FileSource(file);
  const ok = (await call('tv_read_envelope', [], [])) === 1;
  host.source = null;
  if (!ok) {
    answer.message = failureMessage(file.name);
    return answer;
  }
  answer.output = result(1);
  answer.method = result(2);
  answer.width = result(3);
  answer.hasFooter = result(6) === '1';
  answer.endsEarly = text('tv_form_message', ['number', 'string'], [2, file.name]);
  return answer;
}

async function run(message) {
  const file = message.file;
  const shownOutput = text('tv_visible', ['string'], [message.output]);
  postMessage({ type: 'started', cancelled: text('tv_cancelled_status', ['string'], [shownOutput]) });
  const source = new FileSource(file);
  const gauge = new ReadGauge(file.size);
  const blob =
    message.tab === 'encode'
      ? await encodeWith(source, gauge, file.name, message.method, message.width)
      : message.recover
        ? await recoverWith(source, gauge, message.method, message.width)
        : await decodeWith(source, gauge, message.method, message.width);
  if (!blob) {
    const reason = failureMessage(file.name);
    postMessage({
      type: 'failed',
      message: reason,
      status: text('tv_failed_status', ['string'], [reason]),
      recoverable: message.tab === 'decode' && !message.recover && number('tv_recovery_offered', [], []) === 1,
    });
    return;
  }
  postMessage({
    type: 'done',
    blob: blob,
    status: text('tv_done_status', ['string', 'number'], [shownOutput, blob.size]),
    checksum: message.tab === 'decode' && result(5) === 'ok',
    recovery: message.recover ? recovery(message.output) : null,
    later: message.tab === 'decode' && !message.recover ? await laterTextsOf(file) : null,
  });
}

// A damaged text, recovered: what came of it, and the name its output is
// offered under (marked when its bytes may not be the original's).
function recoverWith(source, gauge, method, width) {
  return runOn(source, gauge, () => call('tv_recover', ['number', 'number'], [method, width]));
}

function recovery(output) {
  const field = (which) => text('tv_recovery_result', ['number', 'string'], [which, output]);
  return { message: field(0), output: field(1) };
}

// The texts after the decoded one, when the file holds more: the question
// that offers them, or null.
async function laterTextsOf(file) {
  host.source = new FileSource(file);
  const count = await call('tv_find_later_texts', [], []);
  host.source = null;
  if (count <= 0) return null;
  return { question: text('tv_later_result', ['number', 'string'], [3, file.name]) };
}

// Decodes each later text in turn: the ones to save, what became of the
// others, and the status line.
async function decodeLaterTexts(message) {
  const file = message.file;
  const shownInput = text('tv_visible', ['string'], [file.name]);
  postMessage({ type: 'started', cancelled: text('tv_cancelled_status', ['string'], [shownInput]) });
  const later = (field) => text('tv_later_result', ['number', 'string'], [field, '']);
  const saved = [];
  const told = [];
  const source = new FileSource(file);
  host.source = source;
  const count = await call('tv_find_later_texts', [], []);
  host.source = null;
  for (let index = 0; index < count; ++index) {
    const blob = await runOn(source, QUIET_GAUGE, () => call('tv_decode_later', ['number'], [index]));
    if (blob) saved.push({ blob: blob, output: later(0) });
    else told.push(later(1));
  }
  postMessage({ type: 'later-done', saved: saved, message: told.join('\n'), status: later(2) });
}

// The build with WebAssembly's SIMD when the page found that this browser
// compiles it and it gives the known results; else the build every browser
// runs, which must give them. The build chosen ('simd' or 'scalar'), or
// why the page must not run.
async function chooseCodec(modules, vectors) {
  if (modules.simd) {
    try {
      codec = await createTarvinelSimdModule({ host: host, wasmBinary: modules.simd });
      if (!(await selfTestFailure(vectors))) return { chosen: 'simd' };
    } catch (error) {
      // The build every browser runs is tried next, and judged alone.
    }
  }
  try {
    codec = await createTarvinelModule({ host: host, wasmBinary: modules.scalar });
  } catch (error) {
    return { failed: 'cargar: ' + error };
  }
  const failed = await selfTestFailure(vectors);
  return failed ? { failed: failed } : { chosen: 'scalar' };
}

async function start(message) {
  const choice = await chooseCodec(message.modules, message.vectors);
  if (choice.failed) {
    postMessage({ type: 'broken', failed: choice.failed });
    return;
  }
  const formMessage = (which) => text('tv_form_message', ['number', 'string'], [which, '']);
  postMessage({
    type: 'ready',
    codec: choice.chosen,
    text: {
      missingInput: formMessage(0),
      missingOutput: formMessage(1),
      unknownMethod: formMessage(3),
      largeOutput: formMessage(4),
      recoveryQuestion: formMessage(5),
    },
  });
}

async function handle(message) {
  if (message.type === 'start') await start(message);
  else if (message.type === 'describe') postMessage(await describe(message));
  else if (message.type === 'run') await run(message);
  else if (message.type === 'later') await decodeLaterTexts(message);
}

// One message at a time: a run or a reading that waits for the input has
// the module's stack put aside, and no other call may enter the module
// until it is back.
let handled = Promise.resolve();
onmessage = (event) => {
  handled = handled
    .then(() => handle(event.data))
    .catch((error) => {
      // As an uncaught error, which the page's onerror tells.
      setTimeout(() => {
        throw error;
      });
    });
};
