// The page's display scale, as a user picks 100 %, 125 % or 150 % on
// Windows: the desktop (every window, its frame, fonts, pictures and menus)
// is drawn at one factor, so the program's layout in pixels, and where its
// lines break, are the same at any scale. The program sees a screen the size
// of the viewport divided by the factor; when the viewport changes (resized,
// turned, zoomed) the factor is chosen again and the program told.

var tobrelScale = (function () {
  'use strict';

  const desktop = Module['tobrelDesktop'];
  const kSteps = [1, 1.25, 1.5, 1.75, 2];  // the factors Windows offers
  const kTarget = 24;  // the least a finger's target may be, CSS pixels
  let factor = 1;
  let known = null;  // the work area as the program knows it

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

  // The windows open (a box being opened among them), at 100 %: the largest
  // width and height, and the smallest field or button.
  function windows() {
    const out = { frame: { width: 0, height: 0 }, smallest: 0 };
    for (const d of tobrelFrame.dialogs.values()) {
      out.frame.width = Math.max(out.frame.width, d.frame.offsetWidth);
      out.frame.height = Math.max(out.frame.height, d.frame.offsetHeight);
      for (const el of d.client.querySelectorAll('.tobrel-edit, .tobrel-button')) {
        const side = Math.min(el.offsetWidth, el.offsetHeight);
        if (side > 0 && (out.smallest === 0 || side < out.smallest)) out.smallest = side;
      }
    }
    return out;
  }

  function view() { return { width: innerWidth, height: innerHeight }; }

  // Chooses the factor for the viewport as it is now and draws the desktop at it.
  function update() {
    const open = windows();
    const touch = isTouch();
    if (open.frame.width > 0 && open.frame.height > 0) {
      factor = choose(view(), open.frame, open.smallest, touch);
    }
    desktop.classList.toggle('tobrel-touch', touch);
    desktop.style.setProperty('--tobrel-scale', String(factor));
    const size = desktopSize();
    desktop.style.width = size.width + 'px';
    desktop.style.height = size.height + 'px';
    desktop.style.transform = factor === 1 ? '' : 'scale(' + factor + ')';
    desktop.dataset.scale = String(factor);
    return size;
  }

  // The desktop, in the program's pixels.
  function desktopSize() {
    return { width: Math.floor(innerWidth / factor), height: Math.floor(innerHeight / factor) };
  }

  // A point of the viewport (an event's clientX, clientY) on the desktop.
  function toDesktop(x, y) { return { x: Math.round(x / factor), y: Math.round(y / factor) }; }

  // The part of the desktop the user sees, in the program's pixels: the
  // visual viewport where it is smaller than the layout viewport (an
  // on-screen keyboard is up, or the page is pinched).
  function workArea() {
    const size = desktopSize();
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

  function same(a, b) {
    return a.left === b.left && a.top === b.top && a.right === b.right && a.bottom === b.bottom;
  }

  // The work area has become what the user sees now: the program, which
  // placed its windows on the one it knew, keeps them inside the new one
  // (at once, or once the program's call that found the change has returned).
  function changed(later) {
    const before = known;
    const now = workArea();
    known = now;
    if (!before || same(now, before)) return;
    const tell = () => tobrelProgram.workAreaChanged(before.left, before.top, before.right,
                                                     before.bottom);
    if (later) setTimeout(tell, 0);
    else tell();
  }

  // The screen the program asks for; a box that needs a smaller factor to
  // fit changes it here.
  function screen() {
    const now = update();
    changed(true);
    return now;
  }

  // The viewport changed (resized, turned, zoomed, an on-screen keyboard
  // shown or hidden): the factor chosen again.
  function rescale() {
    update();
    changed(false);
  }

  tobrelPage.viewport = screen;
  tobrelPage.workArea = workArea;

  return { choose: choose, toDesktop: toDesktop, desktopSize: desktopSize, rescale: rescale };
})();
