// The bridge between the program (WebAssembly) and its page: the queue of
// the user's actions that the program's modal loops wait on, and the
// decoding of what the program passes. Both ends of every call are made
// from one table, providers/web/page_protocol.py; each part of the page
// adds the calls it answers to tobrelPage.
//
// The program decides what an action means; the page draws, and tells the
// keys the dialog manager takes from those the focused element keeps,
// because that must be known while the key event is being handled.

/* global Module, HEAPU8, HEAPU16, addRunDependency, removeRunDependency */

// The program starts once the dialog font is ready: its metrics size the dialogs.
Module['preRun'] = [function () {
  addRunDependency('tobrel-font');
  Module['tobrelFontReady'].then(function () { removeRunDependency('tobrel-font'); });
}];

var tobrelPage = {};

var tobrelBridge = (function () {
  'use strict';

  const queue = [];
  let wake = null;
  let given = '';

  // A user action for the program: see ActionKind in the protocol.
  function post(kind, window, id, a, b) {
    const action = { kind: kind, window: window, id: id, a: a || 0, b: b || 0 };
    if (wake) {
      const w = wake;
      wake = null;
      w(action);
    } else {
      queue.push(action);
    }
  }

  function nextAction() {
    if (queue.length) return Promise.resolve(queue.shift());
    return new Promise((resolve) => { wake = resolve; });
  }

  // A UTF-16 text of `length` units at `pointer` in the program's memory.
  function text(pointer, length) {
    let out = '';
    for (let i = 0; i < length; i += 4096) {
      const end = Math.min(length, i + 4096);
      out += String.fromCharCode.apply(null, HEAPU16.subarray((pointer >> 1) + i, (pointer >> 1) + end));
    }
    return out;
  }

  function latin1(pointer, length) {
    return String.fromCharCode.apply(null, HEAPU8.subarray(pointer, pointer + length));
  }

  function bytes(pointer, length) { return HEAPU8.slice(pointer, pointer + length); }

  return {
    post: post,
    nextAction: nextAction,
    text: text,
    latin1: latin1,
    bytes: bytes,
    // A list argument arrives one entry at a time before its call.
    list: [],
    takeList: function () {
      const l = this.list;
      this.list = [];
      return l;
    },
    // A text result: its length first, then the program's buffer filled.
    giveText: function (s) {
      given = s;
      return s.length;
    },
    takeText: function (out) {
      for (let i = 0; i < given.length; ++i) HEAPU16[(out >> 1) + i] = given.charCodeAt(i);
      given = '';
    },
  };
})();

tobrelPage.nextAction = tobrelBridge.nextAction;
