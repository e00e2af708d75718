// The module's imports: the worker's host object (Module.host) holds the
// input and gathers the output. Bytes cross as views of the module's memory,
// valid only during the call: the host copies them at once, into the memory
// (reading) or out of it (writing), so that no block is copied twice and no
// short-lived buffer is made for each block.
//
// Reading may have to wait for the browser, which reads the File ahead of
// the codec on its own thread: the module is built with Asyncify, and the
// read sleeps the module until the host's promise keeps it (at once, with no
// sleep, when the bytes are already there).
mergeInto(LibraryManager.library, {
  tv_input_size: function () {
    return Module['host'].inputSize();
  },
  tv_input_read__deps: ['$Asyncify'],
  tv_input_read: function (offset, into, n) {
    return Asyncify.handleSleep(function (wakeUp) {
      // The memory's view is taken when the bytes are there: nothing of the
      // module runs meanwhile, but a view taken before may be of an older
      // buffer.
      function copy(bytes) {
        HEAPU8.set(bytes, into);
        wakeUp(bytes.length);
      }
      var bytes = Module['host'].read(offset, n);
      if (bytes instanceof Uint8Array) copy(bytes);
      else bytes.then(copy, function () { wakeUp(-1 >>> 0); });
    });
  },
  tv_output_open: function () {
    Module['host'].openOutput();
  },
  tv_output_write: function (data, n) {
    Module['host'].write(HEAPU8.subarray(data, data + n));
  },
  tv_output_commit: function () {
    Module['host'].commitOutput();
  },
  tv_output_drop: function () {
    Module['host'].dropOutput();
  },
  tv_progress: function (maxValue, progress) {
    Module['host'].progress(maxValue, progress);
  },
});
