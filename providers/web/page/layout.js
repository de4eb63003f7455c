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

  const kNarrow = 600;  // CSS pixels: no classic window is worth reading narrower
  const kPhone = 500;   // the short side of a phone, either way up
  const kShort = 300;   // a turned phone's layout viewport this low: its keyboard is up

  // The phone presentation: the same dialogs laid out for the hand, on a
  // narrow screen or on a touch screen whose short side is a phone's;
  // `#classic` keeps the classic window there too (the program stores
  // nothing, so the choice lives in the address).
  function isPhone() {
    if (location.hash === '#classic') return false;
    return innerWidth <= kNarrow ||
      (matchMedia('(pointer: coarse)').matches && Math.min(innerWidth, innerHeight) <= kPhone);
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
    const touch = isTouch();
    const phone = isPhone();
    // The presentation first: the classic window is measured as it is drawn.
    desktop.classList.toggle('tobrel-touch', touch);
    desktop.classList.toggle('tobrel-phone', phone);
    desktop.classList.toggle('tobrel-installed', matchMedia('(display-mode: standalone)').matches);
    desktop.classList.toggle('tobrel-short',
                             phone && innerHeight <= kShort && innerWidth > innerHeight);
    if (phone) {
      factor = 1;  // the presentation sizes everything itself
    } else {
      const open = measure(frames);
      if (open.frame.width > 0 && open.frame.height > 0) {
        factor = choose(view(), open.frame, open.smallest, touch);
      }
    }
    sharpen(desktop, phone ? kPhonePicture : factor);
    desktop.style.setProperty('--tobrel-scale', String(factor));
    const size = desktopSize(factor);
    desktop.style.width = size.width + 'px';
    desktop.style.height = size.height + 'px';
    desktop.style.transform = factor === 1 ? '' : 'scale(' + factor + ')';
    desktop.dataset.scale = String(factor);
    return factor;
  }

  // The part of the desktop windows are placed on, in the program's pixels:
  // the layout viewport, which an on-screen keyboard resizes
  // (interactive-widget=resizes-content). A pinch only magnifies a part of
  // it: the user looks closer, and nothing moves.
  function workArea(factor) {
    const size = desktopSize(factor);
    return { left: 0, top: 0, right: size.width, bottom: size.height };
  }

  const kPhonePicture = 2;  // the phone presentation's pictures, CSS pixels a bitmap pixel

  // Pictures are bitmaps drawn a whole number of device pixels a bitmap
  // pixel, the nearest to `wanted` CSS pixels a bitmap pixel: never blurred,
  // never some pixels wider than others.
  function sharpen(desktop, wanted) {
    const ratio = window.devicePixelRatio || 1;
    const whole = Math.max(1, Math.round(wanted * ratio));
    desktop.style.setProperty('--tobrel-sharp', String(whole / (wanted * ratio)));
    desktop.style.setProperty('--tobrel-picture', String(whole / ratio));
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

  return { choose: choose, applyScale: applyScale, isPhone: isPhone, desktopSize: desktopSize,
           workArea: workArea, centred: centred, showWhole: showWhole };
})();
