// The page's pure functions under node: the dialog-key decision, the
// mnemonic a key stands for, and what a single-line edit keeps of a paste.
//
//   node page_pure_test.js BUILD/providers/web/protocol.js SOURCE/providers/web/page
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');
const vm = require('node:vm');

const [protocolFile, pageDir] = process.argv.slice(2);
const context = vm.createContext({});
for (const file of [protocolFile, path.join(pageDir, 'keyboard.js'), path.join(pageDir, 'clipboard.js')]) {
  vm.runInContext(fs.readFileSync(file, 'utf8'), context, { filename: file });
}
const { tobrelKeyboard: keyboard, tobrelClipboard: clipboard, tobrelProtocol: protocol } = context;
const Key = protocol.Key;

function event(key, code, mods = '') {
  return { key: key, code: code, shiftKey: mods.includes('shift'), ctrlKey: mods.includes('ctrl'),
           altKey: mods.includes('alt'), metaKey: mods.includes('meta') };
}

test('the mnemonic of a key: the Latin letter typed, else the physical key', () => {
  const cases = [
    ['a', 'KeyA', 'a', 'US layout'],
    ['A', 'KeyA', 'a', 'with Shift'],
    ['\u0444', 'KeyA', 'a', 'Russian layout: the key of A types ef'],
    ['\u044b', 'KeyS', 's', 'Russian layout: the key of S types yery'],
    ['a', 'KeyQ', 'a', 'French layout: A is where US has Q'],
    ['s', 'Semicolon', 's', 'Dvorak: S is where US has the semicolon'],
    ['\u00e5', 'KeyA', 'a', 'Option+A on a Mac types a ring'],
    ['7', 'Digit7', '7', 'a digit'],
    ['\u00e8', 'Digit7', '7', 'French layout: the key of 7 types e grave'],
    ['\u00e4', 'Quote', '\u00e4', 'German layout: a letter of its own'],
    ['Enter', 'Enter', '', 'a named key is none'],
    ['Dead', 'BracketLeft', '', 'a dead key is none'],
  ];
  for (const [key, code, expected, what] of cases) {
    const got = keyboard.mnemonicOf(event(key, code, 'alt'));
    assert.strictEqual(got === 0 ? '' : String.fromCharCode(got), expected, what);
  }
});

// A table as the program gives it, for a dialog with mnemonics "as" and two
// controls: take(place, row, mods) says which entries are '1'.
function keyTable(chars, places, take) {
  let table = '';
  for (let place = 0; place < places; ++place) {
    for (let row = 0; row < 4 + chars.length + 1; ++row) {
      for (let mods = 0; mods < 16; ++mods) table += take(place, row, mods) ? '1' : '0';
    }
  }
  return { chars: chars, table: table };
}

test('the dialog-key decision reads the row of the focus, the key and the modifiers', () => {
  const SHIFT = 1, CTRL = 2, ALT = 4, META = 8;
  // Place 0: the dialog; 1: an edit that keeps Enter; 2: a button.
  const keys = keyTable('as', 3, (place, row, mods) => {
    if (row === 0) return mods === 0 || mods === SHIFT;  // Tab, Shift+Tab everywhere
    if (row === 1) return place !== 1 && mods === 0;     // Enter, but not in the edit
    if (row === 2) return mods === 0;                    // Escape
    if (row === 3) return mods === ALT;                  // Alt+Space
    if (row === 4) return mods === ALT;                  // Alt+A
    if (row === 5) return mods === ALT || (place === 2 && mods === 0);  // Alt+S; S on the button
    return place === 2 && mods === 0;                    // any other character on the button
  });
  const cases = [
    [1, event('Tab', 'Tab'), true, Key.Tab, 0],
    [1, event('Tab', 'Tab', 'shift'), true, Key.Tab, 0],
    [1, event('Tab', 'Tab', 'ctrl'), false, Key.Tab, 0],
    [1, event('Unidentified', 'Tab', 'shift'), true, Key.Tab, 0],  // WebKitGTK's Shift+Tab
    [1, event('Enter', 'Enter'), false, Key.Enter, 0],
    [2, event('Enter', 'Enter'), true, Key.Enter, 0],
    [0, event('Escape', 'Escape'), true, Key.Escape, 0],
    [0, event('Escape', 'Escape', 'meta'), false, Key.Escape, 0],
    [1, event(' ', 'Space', 'alt'), true, Key.AltSpace, 0],
    [1, event(' ', 'Space'), false, Key.AltSpace, 0],
    [1, event('\u0444', 'KeyA', 'alt'), true, Key.Mnemonic, 'a'],
    [1, event('\u044b', 'KeyS', 'alt'), true, Key.Mnemonic, 's'],
    [1, event('s', 'KeyS'), false, Key.Mnemonic, 's'],
    [2, event('s', 'KeyS'), true, Key.Mnemonic, 's'],
    [2, event('x', 'KeyX'), true, Key.Mnemonic, 'x'],
    [1, event('x', 'KeyX', 'alt'), false, Key.Mnemonic, 'x'],
    [2, event('Shift', 'ShiftLeft', 'shift'), false, 0, 0],
  ];
  for (const [place, e, take, key, character] of cases) {
    const d = keyboard.decide(keys, place, e);
    const what = JSON.stringify([place, e.key, keyboard.modifiers(e)]);
    assert.strictEqual(d.take, take, what + ' taken');
    if (key) assert.strictEqual(d.key, key, what + ' key');
    if (character) assert.strictEqual(String.fromCharCode(d.character), character, what + ' character');
  }
  assert.strictEqual(keyboard.modifiers(event('a', 'KeyA', 'shift ctrl alt meta')),
                     SHIFT | CTRL | ALT | META);
});

test('a single-line edit keeps a paste up to its first line feed', () => {
  const cases = [
    ['\n-3', ''],
    ['\r\n\r\n-2', ''],
    [' -3', ' -3'],
    ['-1\r\n-5', '-1'],
    ['-1\n-5', '-1'],
    ['-1\r-5', '-1\r-5'],  // a lone carriage return is no line end here
    ['\r-4', '\r-4'],
    ['a\r\r\nb', 'a\r'],
    ['-2', '-2'],
    ['', ''],
  ];
  for (const [pasted, kept] of cases) {
    assert.strictEqual(clipboard.firstLine(pasted), kept, JSON.stringify(pasted));
  }
});
