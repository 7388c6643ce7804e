// The game in headless Chromium, played as a person plays it: clicks, taps and fingers on the
// canvas, a reload, the tab going out of sight, and a whole recipe from a packed script. What is
// checked is what a person or a tester at the console sees: the screens, pixels of screenshots,
// the console's trace (scenes, settings, sound), and the simulator's dump and state.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {decodePng, kViewport, launchBrowser, openGame, pagePoint, startServer, waitForLine, waitForScene}
  from './harness.mjs';

// Design points (y up) the tests press: the title menu's play and music buttons, the dining room's
// door where the first customer waits, the first kitchen step's cutter and the dough it cuts.
const kPlay = [618, 143];
const kMusic = [124, 589];
const kDoorCustomer = [100, 380];
const kCutter = [1048, 200], kDough = [644, 221], kCutterFirstCut = '(534,294)';
// Seconds of game time from the title menu's start to its buttons taking touches (its opening).
const kMenuOpening = 3.5;
const kRecipeTimeout = 300000;

let server, browser;
before(async () => {
  server = await startServer();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function newContext(options = {}) {
  return browser.newContext({viewport: kViewport, ...options});
}

// Waits until the game has run `seconds` of game time past the start of scene `name`.
async function waitInScene(game, name, seconds) {
  await waitForScene(game, name);
  await game.page.waitForFunction(([n, s]) => {
    const scene = Module.scenes.find((e) => e.name === n);
    return Module.gameSeconds() - scene.gameSeconds >= s;
  }, [name, seconds], {polling: 50, timeout: 60000});
}

// The console lines a call prints (the simulator's dump or state).
async function printed(game, call) {
  const from = game.lines.length;
  await game.page.evaluate((c) => Module.ccall(c, null, [], []), call);
  await game.page.waitForTimeout(100);
  return game.lines.slice(from).join('\n');
}

// Polls `check` until it holds; fails after `timeout` ms.
async function until(check, timeout = 20000) {
  const deadline = Date.now() + timeout;
  while (!(await check())) {
    assert.ok(Date.now() < deadline, 'waited in vain for ' + check.toString());
    await new Promise((ok) => setTimeout(ok, 200));
  }
}

async function click(game, [x, y]) {
  const p = await pagePoint(game.page, x, y);
  await game.page.mouse.click(p.x, p.y);
}

function colourDistance(a, b) {
  return Math.max(...a.map((v, i) => Math.abs(v - b[i])));
}

test('the page loads without console errors, shows the splash, then the title menu', async () => {
  const context = await newContext();
  const game = await openGame(context, server.url);
  await waitInScene(game, 'SceneSplash', 1.0);
  const splash = decodePng(await game.page.screenshot());
  await waitInScene(game, 'SceneMenu', kMenuOpening);
  const menu = decodePng(await game.page.screenshot());
  // Known points of the title menu: the play button, the title, the music button, a corner of the
  // room. Each is drawn (not black, not the magenta checks of a missing picture) and differs from
  // the splash there.
  const points = [kPlay, [620, 370], kMusic, [560, 600]];
  let changed = 0;
  for (const [x, y] of points) {
    const p = await pagePoint(game.page, x, y);
    const at = [Math.round(p.x), Math.round(p.y)];
    const m = menu.at(...at), s = splash.at(...at);
    assert.ok(Math.max(...m) > 40, `menu pixel at ${x},${y} is black: ${m}`);
    assert.ok(colourDistance(m, [255, 0, 255]) > 30, `menu pixel at ${x},${y} is a missing picture`);
    if (colourDistance(m, s) > 30) ++changed;
  }
  assert.ok(changed >= 3, `the title menu looks like the splash (${changed} of ${points.length} points differ)`);
  assert.ok(Math.max(...splash.at(kViewport.width / 2, kViewport.height / 2)) > 40, 'the splash is black in the middle');
  assert.deepEqual(game.errors, []);
  assert.ok(!game.lines.some((l) => /missing picture|no picture to draw/.test(l)),
            'a picture is missing:\n' + game.lines.filter((l) => /picture/.test(l)).join('\n'));
  await context.close();
});

test('a click on play reaches the dining room', async () => {
  const context = await newContext();
  const game = await openGame(context, server.url);
  await waitInScene(game, 'SceneMenu', kMenuOpening);
  await click(game, kPlay);
  await waitForScene(game, 'SceneRestaurant');
  assert.deepEqual(game.errors, []);
  await context.close();
});

test('a tap of a finger seats the customer waiting at the door', async () => {
  const context = await newContext({hasTouch: true});
  const game = await openGame(context, server.url, '?seed=40&script=to-door.sim');
  await waitForLine(game, /^quillowen: script finished/, 120000);
  // A customer waits at the door; every seat is free.
  assert.match(await printed(game, 'quillowen_state'), /idxPelangganBerdiri=\d\n[^]*idxPelangganDuduk=-1,-1,-1,-1\n/);
  const p = await pagePoint(game.page, ...kDoorCustomer);
  await game.page.touchscreen.tap(p.x, p.y);
  // The customer leaves the door for a seat: no one waits there, one seat holds their kind.
  await until(async () => /idxPelangganBerdiri=-1\n[^]*idxPelangganDuduk=(?!-1,-1,-1,-1\n)/.test(
                  await printed(game, 'quillowen_state')));
  assert.deepEqual(game.errors, []);
  await context.close();
});

test("a second finger does not take over the first finger's drag", async () => {
  const context = await newContext({hasTouch: true});
  const game = await openGame(context, server.url, '?seed=40&script=to-kitchen.sim');
  await waitForLine(game, /^quillowen: script finished/, 120000);
  assert.match(await printed(game, 'quillowen_dump'), /SceneMenu1BaconEggMuffinStep1/);
  // The DevTools touch API: the cutter taken by one finger, a second finger down on the table and
  // moving away, the first finger bringing the cutter to the dough.
  const cdp = await context.newCDPSession(game.page);
  const point = async ([x, y], id) => ({...(await pagePoint(game.page, x, y)), id});
  const touch = async (type, points) => {
    await cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
    await game.page.waitForTimeout(40);
  };
  const first = (x, y) => point([x, y], 1), second = (x, y) => point([x, y], 2);
  await touch('touchStart', [await first(...kCutter)]);
  await touch('touchMove', [await first(900, 210)]);
  await touch('touchStart', [await first(900, 210), await second(534, 294)]);
  await touch('touchMove', [await first(900, 210), await second(300, 100)]);
  await touch('touchMove', [await first(700, 221), await second(300, 100)]);
  await touch('touchMove', [await first(...kDough), await second(300, 100)]);
  await touch('touchEnd', [await second(300, 100)]);
  await touch('touchEnd', []);
  await game.page.waitForTimeout(1500);
  const dump = await printed(game, 'quillowen_dump');
  assert.match(dump, new RegExp('Sprite pic=gfx/SceneMenu1BaconEggMuffinStep1/PisauCetakan.png pos=' +
                                kCutterFirstCut.replace(/[()]/g, '\\$&')),
               'the cutter did not make its first cut:\n' + dump);
  assert.deepEqual(game.errors, []);
  await context.close();
});

test("the music toggle's state survives a reload", async () => {
  const context = await newContext();
  const game = await openGame(context, server.url);
  await waitInScene(game, 'SceneMenu', kMenuOpening);
  const musicShownOn = /MenuItem pic=gfx\/Button\/ButtonMusicOn\.png pos=\(0,0\) [^\n]*vis=1/;
  assert.match(await printed(game, 'quillowen_dump'), musicShownOn);
  await click(game, kMusic);
  await waitForLine(game, /^quillowen: setting MUSIC=false/);
  await game.page.waitForTimeout(500);  // IndexedDB written
  game.lines.length = 0;
  await game.page.evaluate(() => window.location.reload());
  await waitInScene(game, 'SceneMenu', kMenuOpening);
  assert.doesNotMatch(await printed(game, 'quillowen_dump'), musicShownOn);
  assert.deepEqual(game.errors, []);
  await context.close();
});

test('hiding the tab pauses music and effects; showing it resumes them', async () => {
  const context = await newContext();
  const game = await openGame(context, server.url);
  await waitInScene(game, 'SceneMenu', kMenuOpening);  // the theme plays from here
  const setHidden = (hidden) => game.page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', {value: h, configurable: true});
    Object.defineProperty(document, 'visibilityState', {value: h ? 'hidden' : 'visible', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  assert.match(await waitForLine(game, /^quillowen: background:/), /music paused, effects playing 0/);
  const framesHidden = await game.page.evaluate(() => Module.gameSeconds());
  await game.page.waitForTimeout(500);
  assert.equal(await game.page.evaluate(() => Module.gameSeconds()), framesHidden, 'the game went on');
  await setHidden(false);
  assert.match(await waitForLine(game, /^quillowen: foreground:/), /music playing, effects playing \d+, paused 0/);
  assert.deepEqual(game.errors, []);
  await context.close();
});

test("recipe 1's end-to-end script played in the page reaches the customer's meal", {timeout: kRecipeTimeout},
     async () => {
       const context = await newContext();
       const game = await openGame(context, server.url, '?seed=40&script=recipe1_end_to_end.sim&measure=1');
       await waitForLine(game, /^quillowen: script /, kRecipeTimeout - 20000);
       assert.ok(game.lines.includes('quillowen: script finished'),
                 'the script stopped early:\n' + game.lines.slice(-20).join('\n'));
       const scenes = await game.page.evaluate(() => Module.scenes.map((s) => s.name));
       const kitchen = scenes.slice(scenes.indexOf('SceneRestaurant') + 1);
       assert.deepEqual(kitchen, ['SceneMenu1BaconEggMuffinStep1', 'SceneMenu1BaconEggMuffinStep2',
                                  'SceneMenu1BaconEggMuffinStep4', 'SceneMenu1BaconEggMuffinStep5',
                                  'SceneRestaurant']);
       // The served customer has eaten and left the seat free; the oven was recipe 1's.
       const state = game.lines.slice(game.lines.findLastIndex((l) => / state$/.test(l))).join('\n');
       assert.match(state, /kursiPelanggan=0,0,0,0/);
       assert.match(state, /callerScene=1/);
       assert.deepEqual(game.errors, []);
       if (process.env.QUILLOWEN_WEB_MEASURE) {
         const report = await printed(game, 'quillowen_report');
         const memory = await game.page.evaluate(() => ({
           wasmHeapMb: Module.HEAP8.length / 1048576,
           jsHeapMb: performance.memory ? performance.memory.usedJSHeapSize / 1048576 : -1,
         }));
         console.log(report + `\nmemory after the recipe: wasm heap ${memory.wasmHeapMb.toFixed(1)} MB, ` +
                     `JS heap ${memory.jsHeapMb.toFixed(1)} MB`);
       }
       await context.close();
     });

// ?demo: the game plays itself in the page (seed 7's first customer orders the barbecue chicken
// cup), cooks and serves the order, the customer eats, and a click hands the game to the person.
test('the demo serves a customer by itself and ends at a click', {timeout: kRecipeTimeout}, async () => {
  const context = await newContext();
  const game = await openGame(context, server.url, '?demo&seed=7');
  await waitForLine(game, /^quillowen: served 1 recipe 3 /, kRecipeTimeout - 30000);
  const scenes = await game.page.evaluate(() => Module.scenes.map((s) => s.name));
  const kitchen = scenes.slice(scenes.indexOf('SceneRestaurant') + 1);
  assert.deepEqual(kitchen, ['SceneMenu3BBQChickenCupStep1', 'SceneMenu3BBQChickenCupStep3',
                             'SceneMenu1BaconEggMuffinStep4', 'SceneMenu1BaconEggMuffinStep5',
                             'SceneRestaurant']);
  assert.equal(await game.page.evaluate(() => Module.demoEnded), undefined);
  const p = await pagePoint(game.page, 568, 600);
  await game.page.mouse.click(p.x, p.y);
  await waitForLine(game, /^quillowen: demo ended: a person took over$/);
  assert.deepEqual(game.errors, []);
  await context.close();
});
