// The page's runs, off the page's thread: the codec's module reads the
// chosen File in blocks and hands the output's blocks back, which become a
// Blob only when the run commits. The page ends a run by ending this worker
// (Cancelar), so nothing here has to look for a cancel between blocks.
'use strict';

// Bytes asked of the browser at a time: each synchronous read of a slice
// costs a round trip to the browser's process, which larger slices share
// out (the codec itself asks for a few hundred KiB at a time).
const READ_AHEAD = 16 << 20;
// Output gathered before it becomes a Blob of its own, which the browser may
// keep outside the worker's memory: one copy per part, not one per block.
const OUTPUT_PART = 16 << 20;

// A File, read where the codec asks (it reads a text's envelope before its
// data, and its footer from the end).
class FileSource {
  constructor(file) {
    this.file = file;
    this.reader = new FileReaderSync();
    this.start = 0;
    this.bytes = new Uint8Array(0);
  }
  size() {
    return this.file.size;
  }
  // Copies the bytes at `offset` into `into` (a view of the module's
  // memory); the count copied.
  readInto(offset, into) {
    const n = into.length;
    if (offset < this.start || offset + n > this.start + this.bytes.length) {
      const end = Math.min(this.file.size, offset + Math.max(n, READ_AHEAD));
      this.bytes = new Uint8Array(this.reader.readAsArrayBuffer(this.file.slice(offset, end)));
      this.start = offset;
    }
    const bytes = this.bytes.subarray(offset - this.start, offset - this.start + n);
    into.set(bytes);
    return bytes.length;
  }
}

// Bytes in memory: the self-test's vectors.
class BytesSource {
  constructor(bytes) {
    this.bytes = bytes;
  }
  size() {
    return this.bytes.length;
  }
  readInto(offset, into) {
    const bytes = this.bytes.subarray(offset, offset + into.length);
    into.set(bytes);
    return bytes.length;
  }
}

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
  // `bytes` is a view of the module's memory, gone after the call.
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

const host = {
  source: null,
  sink: new BlobSink(),
  inputSize() {
    return this.source.size();
  },
  readInto(offset, into) {
    return this.source.readInto(offset, into);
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
  progress(maxValue, value) {
    postMessage({ type: 'progress', max: maxValue, value: value });
  },
};

let codec = null;

function text(name, types, args) {
  return codec.ccall(name, 'string', types, args);
}

function number(name, types, args) {
  return codec.ccall(name, 'number', types, args);
}

function result(field) {
  return text('tv_result', ['number'], [field]);
}

function failureMessage(file) {
  return text('tv_failure_message', ['string'], [file]);
}

// Runs the codec over `source`; the committed output, or null.
function runOn(source, run) {
  host.source = source;
  host.sink.result = null;
  const ok = run();
  host.source = null;
  return ok ? host.sink.result : null;
}

function encodeWith(source, name, method, width) {
  return runOn(source, () => number('tv_encode', ['string', 'number', 'number'], [name, method, width]) === 1);
}

function decodeWith(source, method, width) {
  return runOn(source, () => number('tv_decode', ['number', 'number'], [method, width]) === 1);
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
function selfTestFailure(vectors) {
  const input = fromBase64(vectors.input);
  const reader = new FileReaderSync();
  for (const c of vectors.cases) {
    const expected = fromBase64(c.text);
    const encoded = encodeWith(new BytesSource(input), vectors.name, c.method, c.width);
    if (!encoded || !sameBytes(new Uint8Array(reader.readAsArrayBuffer(encoded)), expected))
      return 'codificar ' + c.label;
    const decoded = decodeWith(new BytesSource(expected), -1, 0);
    if (!decoded || !sameBytes(new Uint8Array(reader.readAsArrayBuffer(decoded)), input))
      return 'decodificar ' + c.label;
  }
  return null;
}

function describe(message) {
  const file = message.file;
  const answer = { type: 'described', tab: message.tab, shown: text('tv_visible', ['string'], [file.name]) };
  if (message.tab === 'encode') {
    answer.output = text('tv_encoded_name', ['string'], [file.name]);
    return answer;
  }
  host.source = new FileSource(file);
  const ok = number('tv_read_envelope', [], []) === 1;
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

function run(message) {
  const file = message.file;
  const shownOutput = text('tv_visible', ['string'], [message.output]);
  postMessage({ type: 'started', cancelled: text('tv_cancelled_status', ['string'], [shownOutput]) });
  const source = new FileSource(file);
  const blob =
    message.tab === 'encode'
      ? encodeWith(source, file.name, message.method, message.width)
      : decodeWith(source, message.method, message.width);
  if (!blob) {
    const reason = failureMessage(file.name);
    postMessage({ type: 'failed', message: reason, status: text('tv_failed_status', ['string'], [reason]) });
    return;
  }
  postMessage({
    type: 'done',
    blob: blob,
    status: text('tv_done_status', ['string', 'number'], [shownOutput, blob.size]),
    checksum: message.tab === 'decode' && result(5) === 'ok',
  });
}

// The build with WebAssembly's SIMD when the page found that this browser
// compiles it and it gives the known results; else the build every browser
// runs, which must give them. The build chosen ('simd' or 'scalar'), or
// why the page must not run.
async function chooseCodec(modules, vectors) {
  if (modules.simd) {
    try {
      codec = await createTarvinelSimdModule({ host: host, wasmBinary: modules.simd });
      if (!selfTestFailure(vectors)) return { chosen: 'simd' };
    } catch (error) {
      // The build every browser runs is tried next, and judged alone.
    }
  }
  try {
    codec = await createTarvinelModule({ host: host, wasmBinary: modules.scalar });
  } catch (error) {
    return { failed: 'cargar: ' + error };
  }
  const failed = selfTestFailure(vectors);
  return failed ? { failed: failed } : { chosen: 'scalar' };
}

onmessage = async (event) => {
  const message = event.data;
  if (message.type === 'start') {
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
      },
    });
  } else if (message.type === 'describe') {
    postMessage(describe(message));
  } else if (message.type === 'run') {
    run(message);
  }
};
