// Draws the main window into the page as the program first shows it, so
// that the browser paints it from the page alone before the program runs.
//
// The linked page itself is run once here, in jsdom (a DOM without a
// browser): its start script, its runtime, the program's WebAssembly and
// the page's own element-building code (page/*.js) make the window as in a
// browser, until the program waits for the user. What the desktop then
// holds is written back into the page: its markup in place of
// <!--@TOBREL_FIRST_FRAME@-->, and, since the page's policy allows no style
// attributes, each element's style as a rule of a style element in place of
// <!--@TOBREL_FIRST_FRAME_STYLE@-->. The focused field carries its
// selection (data-tobrel-focus). In the browser the page's first script
// puts the window where the program will (layout.js); the program then
// takes these same elements over (frame.js).
//
//   node make_first_frame.js PAGE.html   (NODE_PATH: Debian's /usr/share/nodejs)
'use strict';
const fs = require('node:fs');
const { JSDOM, VirtualConsole } = require('jsdom');

const MARKUP = '<!--@TOBREL_FIRST_FRAME@-->';
const STYLE = '<!--@TOBREL_FIRST_FRAME_STYLE@-->';
const MAIN = '.tobrel-frame[data-dialog-id="102"]';
// The frame's box as the page's style draws it: 3 pixels of border around,
// a caption of 18 above the client area. jsdom lays nothing out; the page
// reads these back as the frame's size (frame.js, layout.js). The first
// frame test compares the result with the window in each engine.
const kFrame = 3;
const kCaption = 18;

function fail(message) {
  console.error('make_first_frame.js: ' + message);
  process.exit(1);
}

// What jsdom leaves out and the page asks for: the elements' boxes, from
// the sizes the page gives them, decoding pictures, and the media queries
// (a mouse, no touch).
function layOut(window) {
  const px = (el, name) => parseFloat(el.style[name]) || 0;
  const proto = window.HTMLElement.prototype;
  const box = {
    offsetLeft: (el) => px(el, 'left'),
    offsetTop: (el) => px(el, 'top'),
    offsetWidth: (el) => px(el, 'width'),
    offsetHeight: (el) => {
      if (!el.classList.contains('tobrel-frame')) return px(el, 'height');
      const client = el.querySelector('.tobrel-client');
      return 2 * kFrame + kCaption + (client ? px(client, 'height') : 0);
    },
  };
  for (const [name, get] of Object.entries(box)) {
    Object.defineProperty(proto, name, { configurable: true, get() { return get(this); } });
  }
  // No pictures are decoded here: the browser decodes them from the markup.
  window.HTMLImageElement.prototype.decode = () => Promise.resolve();
  window.matchMedia = () => ({ matches: false, addEventListener() {}, removeEventListener() {} });
}

// The desktop's markup, each style attribute turned into a rule.
function serialize(document, desktop) {
  const rules = [];
  let n = 0;
  for (const node of Array.from(desktop.childNodes)) {
    if (node.nodeType === node.COMMENT_NODE) node.remove();
  }
  for (const el of desktop.querySelectorAll('*')) {
    // Hidden as the page is read: a frame the engine paints before the
    // page's first script has placed the window, or before its pictures are
    // loaded, must not show it. That script shows it once it is whole.
    if (el.matches(MAIN)) el.style.visibility = 'hidden';
    if (el.tagName === 'INPUT') el.setAttribute('value', el.value);
    if (el.tagName === 'TEXTAREA') el.textContent = el.value;
    const css = el.getAttribute('style');
    if (css === null) continue;
    el.removeAttribute('style');
    if (!css.trim()) continue;
    el.dataset.tobrelFirst = String(++n);
    rules.push('[data-tobrel-first="' + n + '"] { ' + css.trim() + ' }');
  }
  const focused = document.activeElement;
  if (focused && desktop.contains(focused) && 'selectionStart' in focused &&
      focused.selectionStart !== null) {
    focused.dataset.tobrelFocus = [focused.selectionStart, focused.selectionEnd,
                                   focused.selectionDirection || 'none'].join(' ');
  }
  return { markup: desktop.innerHTML, style: rules.join('\n') };
}

function main() {
  const path = process.argv[2];
  if (!path || process.argv.length !== 3) fail('usage: make_first_frame.js PAGE.html');
  const page = fs.readFileSync(path, 'utf8');
  if (page.split(MARKUP).length !== 2 || page.split(STYLE).length !== 2) {
    fail(path + ': expected one ' + MARKUP + ' and one ' + STYLE);
  }
  const errors = [];
  const virtualConsole = new VirtualConsole();
  virtualConsole.on('jsdomError', (e) => errors.push(e.message));
  virtualConsole.on('error', (e) => errors.push(String(e)));
  const dom = new JSDOM(page, {
    runScripts: 'dangerously', pretendToBeVisual: true, virtualConsole: virtualConsole,
    beforeParse: layOut,
  });
  const { window } = dom;
  const document = window.document;
  const started = Date.now();
  const poll = () => {
    if (errors.length) fail('the page failed: ' + errors.join('; '));
    const frame = document.querySelector(MAIN);
    // The program shows the window, paints it and waits, all in one task:
    // once shown, a task later it is whole.
    if (frame && frame.style.visibility === 'visible') {
      setTimeout(() => {
        const { markup, style } = serialize(document, document.getElementById('tobrel-desktop'));
        window.close();
        const out = page.replace(MARKUP, () => markup)
          .replace(STYLE, () => '<style id="tobrel-first-style">\n' + style + '\n</style>');
        fs.writeFileSync(path, out);
      }, 20);
      return;
    }
    if (Date.now() - started > 60000) fail('the main window did not show within 60 s');
    setTimeout(poll, 5);
  };
  poll();
}

main();
