// The page around the game: the canvas's size, the address's options, the console.
'use strict';

// The game is laid out 1136 design units wide; its height follows the screen's shape, within these
// bounds. Outside them the canvas is letterboxed (black bars) instead of stretched.
const kWidestAspect = 2.2;   // a long phone on its side
const kTallestAspect = 4 / 3; // a tablet

function fitCanvas() {
  const canvas = document.getElementById('canvas');
  const w = window.innerWidth, h = window.innerHeight;
  const aspect = Math.min(kWidestAspect, Math.max(kTallestAspect, w / h));
  let cssW = w, cssH = Math.round(w / aspect);
  if (cssH > h) {
    cssH = h;
    cssW = Math.round(h * aspect);
  }
  canvas.style.width = cssW + 'px';
  canvas.style.height = cssH + 'px';
  // The drawing buffer in device pixels, so the game is sharp on dense screens (SDL keeps it so).
  const ratio = window.devicePixelRatio || 1;
  canvas.width = Math.round(cssW * ratio);
  canvas.height = Math.round(cssH * ratio);
}

// The address's options, as the desktop game's command line: ?seed=N&script=NAME&measure=1&demo.
// The script is only a name; the game itself accepts nothing but its packed scripts.
function argumentsFromAddress() {
  const args = [];
  const query = new URLSearchParams(window.location.search);
  for (const key of ['seed', 'script', 'measure', 'demo']) {
    const value = query.get(key);
    if (value !== null) args.push('--' + key, value);
  }
  return args;
}

fitCanvas();
window.addEventListener('resize', fitCanvas);

var Module = {
  canvas: document.getElementById('canvas'),
  arguments: argumentsFromAddress(),
  print: (text) => console.log(text),
  // The engine's reports: the game goes on, so they are warnings, not page errors.
  printErr: (text) => console.warn(text),
  // The screens so far, each with the page's time and the game's time at its start.
  scenes: [],
  gameTime: 0,
  gameSeconds: () => Module.gameTime,
  onScene: (name, gameSeconds) => {
    Module.scenes.push({name: name, ms: performance.now(), gameSeconds: gameSeconds});
    document.getElementById('status').style.display = 'none';
  },
  onFirstFrame: () => { Module.firstFrameMs = performance.now(); },
  onScript: (outcome) => { Module.scriptOutcome = outcome; },
  // The demo (?demo): the customers it served, and why it ended.
  served: [],
  onServed: (number, recipe) => { Module.served.push({number: number, recipe: recipe}); },
  onDemoEnded: (why) => { Module.demoEnded = why; },
  setStatus: (text) => {
    if (text) document.getElementById('status').textContent = text;
  },
};
