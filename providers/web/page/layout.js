// Where the desktop's windows go, for the page as it is first drawn (before
// the program runs) and for the program's screen later (scale.js): the
// display scale for the viewport, the work area it leaves, and a window
// centred on it as the window model centres one. The page's first script,
// so that the window drawn before the program starts stands where the
// program will put it.

var tobrelLayout = (function () {
  'use strict';

  const kSteps = [1, 1.25, 1.5, 1.75, 2];  // the factors Windows offers
  const kTarget = 24;  // the least a finger's target may be, CSS pixels

  // The factor for a window of `frame` (width, height) and its smallest
  // field or button `smallest` (pixels at 100 %) in a viewport `view`: the
  // window must fit; on a touch screen every target is at least 24 pixels
  // where the window still fits then, and the window as large as a Windows
  // step lets it be.
  function choose(view, frame, smallest, touch) {
    const fit = Math.min(view.width / frame.width, view.height / frame.height);
    let wanted = 1;
    if (touch) {
      for (const step of kSteps) if (step <= fit) wanted = step;
      if (smallest > 0) wanted = Math.max(wanted, kTarget / smallest);
    }
    return Math.min(wanted, fit);
  }

  function isTouch() {
    return matchMedia('(any-pointer: coarse)').matches || navigator.maxTouchPoints > 0;
  }

  function view() { return { width: innerWidth, height: innerHeight }; }

  // The windows in `frames`, at 100 %: the largest width and height, and the
  // smallest field or button.
  function measure(frames) {
    const out = { frame: { width: 0, height: 0 }, smallest: 0 };
    for (const frame of frames) {
      out.frame.width = Math.max(out.frame.width, frame.offsetWidth);
      out.frame.height = Math.max(out.frame.height, frame.offsetHeight);
      for (const el of frame.querySelectorAll('.tobrel-edit, .tobrel-button')) {
        const side = Math.min(el.offsetWidth, el.offsetHeight);
        if (side > 0 && (out.smallest === 0 || side < out.smallest)) out.smallest = side;
      }
    }
    return out;
  }

  // The desktop, in the program's pixels, at `factor`.
  function desktopSize(factor) {
    return { width: Math.floor(innerWidth / factor), height: Math.floor(innerHeight / factor) };
  }

  // Draws `desktop` at the factor chosen for the windows `frames` (the one
  // it has, `factor`, where none is open) and gives the factor.
  function applyScale(desktop, frames, factor) {
    const open = measure(frames);
    const touch = isTouch();
    if (open.frame.width > 0 && open.frame.height > 0) {
      factor = choose(view(), open.frame, open.smallest, touch);
    }
    desktop.classList.toggle('tobrel-touch', touch);
    desktop.style.setProperty('--tobrel-scale', String(factor));
    const size = desktopSize(factor);
    desktop.style.width = size.width + 'px';
    desktop.style.height = size.height + 'px';
    desktop.style.transform = factor === 1 ? '' : 'scale(' + factor + ')';
    desktop.dataset.scale = String(factor);
    return factor;
  }

  // The part of the desktop the user sees, in the program's pixels: the
  // visual viewport where it is smaller than the layout viewport (an
  // on-screen keyboard is up, or the page is pinched).
  function workArea(factor) {
    const size = desktopSize(factor);
    const whole = { left: 0, top: 0, right: size.width, bottom: size.height };
    const seen = window.visualViewport;
    if (!seen) return whole;
    const area = {
      left: Math.max(0, Math.ceil(seen.offsetLeft / factor)),
      top: Math.max(0, Math.ceil(seen.offsetTop / factor)),
      right: Math.min(size.width, Math.floor((seen.offsetLeft + seen.width) / factor)),
      bottom: Math.min(size.height, Math.floor((seen.offsetTop + seen.height) / factor)),
    };
    return area.right > area.left && area.bottom > area.top ? area : whole;
  }

  // A window of `width` x `height` centred on `area` as the window model
  // places a dialog without an owner (C++ division, which truncates), then
  // moved inside it, its top left corner winning when it is too large.
  function centred(width, height, area) {
    const at = { x: area.left + Math.trunc((area.right - area.left - width) / 2),
                 y: area.top + Math.trunc((area.bottom - area.top - height) / 2) };
    at.x = Math.max(area.left, Math.min(at.x, area.right - width));
    at.y = Math.max(area.top, Math.min(at.y, area.bottom - height));
    return at;
  }

  // Whole in its first frame: where a picture (an engine may load even a
  // data: URL later) or the font of the window's client area is not ready
  // yet, the window keeps its place and its focus but shows nothing, and
  // appears once they are.
  function showWhole(frame) {
    const waits = Array.from(frame.querySelectorAll('img[src]')).filter((img) => !img.complete)
      .map((img) => img.decode().catch(() => {}));
    // The page's fonts are made from bytes it holds, which most engines
    // have loaded at once: only while one is loading is it worth working
    // out the client area's font (its style, at a cost before the first
    // frame) to wait for it.
    const client = frame.querySelector('.tobrel-client');
    if (client && document.fonts && document.fonts.status !== 'loaded') {
      const font = getComputedStyle(client).font;
      if (!document.fonts.check(font)) waits.push(document.fonts.load(font).catch(() => {}));
    }
    if (!waits.length) return;
    frame.style.opacity = '0';
    Promise.all(waits).then(() => { frame.style.opacity = ''; });
  }

  return { choose: choose, applyScale: applyScale, desktopSize: desktopSize, workArea: workArea,
           centred: centred, showWhole: showWhole };
})();
