// Drives Firefox ESR over WebDriver BiDi with puppeteer-core, for the
// tests' Firefox adapter (engine_firefox.py): one JSON request a line on
// standard input, one JSON answer a line on standard output.
//
//   node firefox_bridge.cjs NPM_DIR SETTINGS_JSON
//
// NPM_DIR holds the node_modules that `npm ci` made from this folder's
// package-lock.json. Keys and clicks are BiDi input actions, which Firefox
// turns into trusted events.
'use strict';
const path = require('path');
const readline = require('readline');
const { createRequire } = require('module');

const [npmDir, settingsJson] = process.argv.slice(2);
const puppeteer = createRequire(path.join(npmDir, 'package.json'))('puppeteer-core');
const settings = JSON.parse(settingsJson);

async function launch() {
  const prefs = {
    // Nothing of the browser's own goes out while the tests look at requests.
    'browser.safebrowsing.update.enabled': false,
    'network.captive-portal-service.enabled': false,
    'network.connectivity-service.enabled': false,
  };
  if (!settings.javascript) prefs['javascript.enabled'] = false;
  Object.assign(prefs, settings.prefs || {});
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: settings.executable,
    // On an X display of its own (the benchmark's), the window as it is.
    headless: settings.headless !== false,
    // The WebDriver BiDi port: 0, Firefox's own choice, unless the run is
    // confined to ports of its own (tools/lib/confined.py).
    debuggingPort: settings.port,
    extraPrefsFirefox: prefs,
    args: settings.args || [],
    defaultViewport: settings.viewport ? { width: settings.viewport[0], height: settings.viewport[1] } : null,
  });
  const page = (await browser.pages())[0] || await browser.newPage();
  return { browser, page };
}

function main() {
  const requested = [];
  const ready = launch().then((b) => {
    b.page.on('request', (r) => requested.push(r.url()));
    return b;
  });
  const ops = {
    async get({ page }, { url }) { await page.goto(url, { waitUntil: 'load' }); },
    // Starts the navigation and answers at once; the page is watched otherwise.
    async navigate({ page }, { url }) { page.goto(url, { waitUntil: 'load' }).catch(() => {}); },
    async pid({ browser }) { return browser.process().pid; },
    // A page the engine brings back from its page cache fires no load
    // event: done once another document is shown and has loaded.
    async back({ page }) {
      const from = await page.evaluate('performance.timeOrigin');
      page.goBack().catch(() => {});
      const deadline = Date.now() + 10000;
      while (Date.now() < deadline) {
        try {
          const [origin, state] = await page.evaluate('[performance.timeOrigin, document.readyState]');
          if (origin !== from && state === 'complete') return;
        } catch (e) { /* between documents */ }
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      throw new Error('Back brought no page');
    },
    async title({ page }) { return page.title(); },
    async evaluate({ page }, { expression }) { return page.evaluate(expression); },
    async frameEvaluate({ page }, { expression }) {
      const [frame] = page.mainFrame().childFrames();
      if (!frame) throw new Error('the page has no frame');
      return frame.evaluate(expression);
    },
    async press({ page }, { keys }) {
      for (const key of keys) await page.keyboard.press(key);
    },
    async chord({ page }, { modifier, key }) {
      const held = [].concat(modifier);  // one modifier or several
      for (const m of held) await page.keyboard.down(m);
      await page.keyboard.press(key);
      for (const m of held.reverse()) await page.keyboard.up(m);
    },
    async click({ page }, { x, y, button }) { await page.mouse.click(x, y, { button }); },
    async move({ page }, { x, y }) { await page.mouse.move(x, y); },
    async screenshot({ page }, { path: file, selector }) {
      const target = selector ? await page.$(selector) : page;
      if (!target) throw new Error('nothing matches ' + selector);
      await target.screenshot({ path: file });
    },
    async viewport({ page }, { width, height, ratio }) {
      try {
        await page.setViewport({ width, height, deviceScaleFactor: ratio });
      } catch (error) {
        // puppeteer overrides the screen orientation with every viewport, a
        // command an older Firefox ESR (Debian 12's without its updates)
        // lacks: the viewport alone then, as puppeteer sends it.
        if (!String(error.message).includes('unknown command emulation.setScreenOrientationOverride')) throw error;
        await page.mainFrame().browsingContext.setViewport({ viewport: { width, height },
                                                             devicePixelRatio: ratio });
      }
    },
    // One finger: down at the first point, through the others, up after `hold` seconds.
    async touch({ page }, { points, hold }) {
      const finger = await page.touchscreen.touchStart(points[0][0], points[0][1]);
      for (const [x, y] of points.slice(1)) await finger.move(x, y);
      if (hold) await new Promise((resolve) => setTimeout(resolve, hold * 1000));
      await finger.end();
    },
    // The elements Firefox's own accessibility finds for a query of
    // puppeteer's ARIA selector ('Name[role="textbox"]'): whether each is the
    // one `selector` names, and its text.
    async accessible({ page }, { query, selector }) {
      const found = await page.$$('aria/' + query);
      return Promise.all(found.map((h) => h.evaluate((e, s) => ({ matches: e.matches(s), text: e.textContent }),
                                                     selector)));
    },
    async requests() { return requested.splice(0); },
    async quit({ browser }) { await browser.close(); },
  };
  // One request at a time, in order, each answered before the next.
  let queue = Promise.resolve();
  readline.createInterface({ input: process.stdin }).on('line', (line) => {
    const request = JSON.parse(line);
    queue = queue.then(async () => {
      let answer;
      try {
        const b = await ready;
        answer = { value: (await ops[request.op](b, request)) ?? null };
      } catch (e) {
        answer = { error: String(e && e.stack || e) };
      }
      process.stdout.write(JSON.stringify(answer) + '\n');
      if (request.op === 'quit') process.exit(0);
    });
  });
}

main();
