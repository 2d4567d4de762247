// Emscripten's look-up of a function by its table index, kept in a JavaScript array after the
// first look-up. Every call that may throw goes through one (the exception trampolines of
// -fexceptions: invoke_*), and -Oz leaves out Emscripten's own mirror, so each call asked
// WebAssembly.Table.prototype.get: a fifth of the start's main-thread time in Chromium. The
// table is filled once at instantiation and changes only through setWasmTableEntry, which
// keeps the mirror.
mergeInto(LibraryManager.library, {
  $wasmTableMirror: [],
  $setWasmTableEntry__deps: ['$wasmTableMirror'],
  $setWasmTableEntry: function (idx, func) {
    wasmTable.set(idx, func);
    wasmTableMirror[idx] = func;
  },
  $getWasmTableEntry__deps: ['$wasmTableMirror'],
  $getWasmTableEntry: function (funcPtr) {
    var func = wasmTableMirror[funcPtr];
    if (!func) {
      if (funcPtr >= wasmTableMirror.length) wasmTableMirror.length = funcPtr + 1;
      wasmTableMirror[funcPtr] = func = wasmTable.get(funcPtr);
    }
    return func;
  },
});
