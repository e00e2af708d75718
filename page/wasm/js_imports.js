// The module's imports: the worker's host object (Module.host) holds the
// input and gathers the output. Bytes cross as views of the module's memory,
// valid only during the call: the host copies them at once, into the memory
// (reading) or out of it (writing), so that no block is copied twice and no
// short-lived buffer is made for each block.
mergeInto(LibraryManager.library, {
  tv_input_size: function () {
    return Module['host'].inputSize();
  },
  tv_input_read: function (offset, into, n) {
    return Module['host'].readInto(offset, HEAPU8.subarray(into, into + n));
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
