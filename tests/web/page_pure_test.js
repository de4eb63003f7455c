// The page's pure functions under node: a key event as the dialog manager
// reads it, the mnemonic a key stands for, what a single-line edit keeps of
// a paste, the positions of a text area shown in the program's lines, and
// the inflater of the page's WebAssembly.
//
//   node page_pure_test.js BUILD/providers/web/protocol.js SOURCE/providers/web/page
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');
const vm = require('node:vm');
const zlib = require('node:zlib');

const [protocolFile, pageDir] = process.argv.slice(2);
const context = vm.createContext({});
for (const file of [protocolFile, path.join(pageDir, 'keyboard.js'), path.join(pageDir, 'clipboard.js'),
                    path.join(pageDir, 'inflate.js')]) {
  vm.runInContext(fs.readFileSync(file, 'utf8'), context, { filename: file });
}
const { tobrelKeyboard: keyboard, tobrelClipboard: clipboard, tobrelProtocol: protocol,
        tobrelInflate: inflate } = context;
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

test('a key event as the dialog manager reads it: the key and its mnemonic', () => {
  const cases = [
    [event('Tab', 'Tab'), Key.Tab, ''],
    [event('Tab', 'Tab', 'shift'), Key.Tab, ''],
    [event('Unidentified', 'Tab', 'shift'), Key.Tab, '', "WebKitGTK's Shift+Tab"],
    [event('Enter', 'Enter'), Key.Enter, ''],
    [event('Enter', 'NumpadEnter'), Key.Enter, ''],
    [event('Escape', 'Escape'), Key.Escape, ''],
    [event(' ', 'Space', 'alt'), Key.Space, ''],
    [event('ArrowDown', 'ArrowDown'), Key.Down, ''],
    [event('ArrowUp', 'ArrowUp'), Key.Up, ''],
    [event('ArrowLeft', 'ArrowLeft'), Key.Left, ''],
    [event('ArrowRight', 'ArrowRight'), Key.Right, ''],
    [event('\u0444', 'KeyA', 'alt'), Key.Character, 'a', 'Russian Alt+A'],
    [event('S', 'KeyS', 'shift'), Key.Character, 's'],
    [event('-', 'Minus'), Key.Character, '-'],
    [event('Shift', 'ShiftLeft', 'shift'), Key.Other, ''],
    [event('F4', 'F4', 'alt'), Key.F4, ''],
    [event('Backspace', 'Backspace', 'ctrl'), Key.Backspace, ''],
  ];
  for (const [e, key, character, what] of cases) {
    const stroke = keyboard.strokeOf(e);
    const label = what || JSON.stringify([e.key, e.code]);
    assert.strictEqual(stroke.key, key, label + ' key');
    assert.strictEqual(stroke.character ? String.fromCharCode(stroke.character) : '', character,
                       label + ' character');
  }
  assert.deepStrictEqual({ ...keyboard.modifiersOf(event('a', 'KeyA', 'shift ctrl alt meta')) },
                         { shift: true, ctrl: true, alt: true, meta: true });
  assert.deepStrictEqual({ ...keyboard.modifiersOf(event('a', 'KeyA', 'alt')) },
                         { shift: false, ctrl: false, alt: true, meta: false });
});

test('a text area shown in the program\'s lines maps its positions to the whole text', () => {
  for (const [whole, shown, breaks] of [
    ['ab cd ef', 'ab \ncd \nef', [3, 6]],
    ['a\nb c', 'a\nb \nc', [4]],  // the text's own line feed is no break
    ['non-commercial', 'non-\ncommercial', [4]],
    ['one line', 'one line', []],
    ['', '', []],
  ]) {
    assert.deepStrictEqual(Array.from(clipboard.softBreaks(whole, shown)), breaks, shown);
  }
  const whole = 'ab cd ef', shown = 'ab \ncd \nef', breaks = [3, 6];
  // At a break a whole-text position stands at the start of the next row.
  assert.deepStrictEqual([0, 2, 3, 5, 6, 8].map((w) => clipboard.shownOffset(breaks, w)),
                         [0, 2, 4, 6, 8, 10]);
  // Either side of a break's line feed is the same whole-text position.
  assert.deepStrictEqual([0, 3, 4, 5, 7, 8, 10].map((s) => clipboard.wholeOffset(breaks, s)),
                         [0, 3, 3, 4, 6, 6, 8]);
  // Any shown range stands for its text less the breaks.
  for (let s = 0; s <= shown.length; ++s) {
    for (let e = s; e <= shown.length; ++e) {
      assert.strictEqual(whole.substring(clipboard.wholeOffset(breaks, s), clipboard.wholeOffset(breaks, e)),
                         shown.substring(s, e).replace(/\n/g, ''), s + '-' + e);
    }
  }
  for (let w = 0; w <= whole.length; ++w) {
    assert.strictEqual(clipboard.wholeOffset(breaks, clipboard.shownOffset(breaks, w)), w);
  }
});

test('the inflater gives back what zlib deflated, in every kind of block', () => {
  // Text that repeats near and far (distances up to the 32 KB window), and
  // bytes that do not compress, so that zlib makes stored blocks.
  let random = 1;
  const noise = Buffer.from(Array.from({ length: 70000 }, () => (random = random * 48271 % 2147483647) & 0xff));
  const text = Buffer.from('Tobrel '.repeat(3000) + noise.toString('base64').slice(0, 40000) + 'SWR 1.00 ');
  const far = Buffer.concat([noise.subarray(0, 32768), noise.subarray(0, 32768)]);
  const cases = [
    ['nothing', Buffer.alloc(0), {}],
    ['stored blocks only (level 0), longer than one', noise, { level: 0 }],
    ['fixed codes', text, { strategy: zlib.constants.Z_FIXED }],
    ['dynamic codes, several blocks', Buffer.concat([text, noise, text]), { level: 9 }],
    ['a match 32 KB back', far, { level: 9 }],
    ['runs only', Buffer.alloc(100000, 0x2a), { level: 9, strategy: zlib.constants.Z_RLE }],
  ];
  for (const [what, bytes, options] of cases) {
    const packed = new Uint8Array(zlib.deflateSync(bytes, options));
    assert.deepStrictEqual(Buffer.from(inflate(packed)), bytes, what);
  }
});

test('the inflater refuses what is not a whole zlib stream', () => {
  const packed = new Uint8Array(zlib.deflateSync(Buffer.from('Tobrel '.repeat(200))));
  const stored = new Uint8Array(zlib.deflateSync(Buffer.from('Tobrel'), { level: 0 }));
  const badLength = stored.slice();
  badLength[5] ^= 1;  // the stored block's length no longer matches its complement
  const cases = [
    ['empty', new Uint8Array(0), /not a zlib stream/],
    ['raw deflate, no header', new Uint8Array(zlib.deflateRawSync(Buffer.from('Tobrel'))), /not a zlib stream/],
    ['gzip', new Uint8Array(zlib.gzipSync(Buffer.from('Tobrel'))), /not a zlib stream/],
    ['cut short', packed.slice(0, packed.length / 2), /ends early/],
    ['a stored length that does not check', badLength, /does not check/],
    ['a block of type 3', new Uint8Array([0x78, 0x9c, 0x07]), /type the format does not have/],
  ];
  for (const [what, bytes, error] of cases) assert.throws(() => inflate(bytes), error, what);
});
