// The bridge between the program (WebAssembly) and its page: the queue of
// the user's actions that the program's modal loops wait on, and the
// decoding of what the program passes. Both ends of every call are made
// from one table, providers/web/page_protocol.py; each part of the page
// adds the calls it answers to tobrelPage.
//
// The program decides what an action means; the page draws, and asks the
// program at once (tobrelProgram.isDialogKey) whether the dialog manager
// takes a key, because that must be known while the key event is handled.

/* global Module, HEAPU8, HEAPU16 */

var tobrelPage = {};

var tobrelBridge = (function () {
  'use strict';

  const queue = [];
  let wake = null;
  let given = '';

  const busy = [];  // further tests of whether input is still on its way

  // A user action for the program: see Action in the protocol.
  function post(kind, window, control, id, a, b, mods) {
    const m = mods || {};
    const action = { kind: kind, window: window, control: control || 0, id: id || 0, a: a || 0,
                     b: b || 0, shift: !!m.shift, ctrl: !!m.ctrl, alt: !!m.alt, meta: !!m.meta };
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

  // Posts Later for task `id` once the program waits for input and none is
  // waiting for it.
  function afterInput(id) {
    const check = () => {
      if (queue.length === 0 && wake !== null && !busy.some((b) => b())) {
        post(tobrelProtocol.ActionKind.Later, 0, 0, id);
      } else {
        setTimeout(check, 5);
      }
    };
    setTimeout(check, 5);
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
    afterInput: afterInput,
    busy: busy,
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
tobrelPage.afterInput = tobrelBridge.afterInput;
