// The module's imports: the worker's host object (Module.host) holds the
// input and gathers the output; here the bytes cross the module's memory.
mergeInto(LibraryManager.library, {
  tv_input_size: function () {
    return Module['host'].inputSize();
  },
  tv_input_read: function (offset, into, n) {
    var bytes = Module['host'].read(offset, n);
    HEAPU8.set(bytes, into);
    return bytes.length;
  },
  tv_output_open: function () {
    Module['host'].openOutput();
  },
  tv_output_write: function (data, n) {
    Module['host'].write(HEAPU8.slice(data, data + n));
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
