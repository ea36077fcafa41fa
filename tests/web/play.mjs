// Find the letter played by touch: the cards' places come from the scene's objects in the trace
// (world positions, through the camera to the page's pixels), the right card from the trace's
// picture and letters. Shared by the browser test and the benchmarks.
import assert from 'node:assert/strict';

export const ORTHO = 5;  // every scene's camera

// World to page pixels, for a view whose aspect is the scenes' own (1.6): the camera's height fills it.
export function toScreen([x, y], view) {
  const ppu = view.height / (2 * ORTHO);
  return [view.width / 2 + x * ppu, view.height / 2 - y * ppu];
}

export async function playFindTheLetter(page, trace, view, rounds = 10) {
  const objects = await trace.waitFor((e) => e.ev === 'objects' && e.scene === 'NaidiBukvu', 20000, 'objects of NaidiBukvu');
  const pos = Object.fromEntries(objects.list.map((o) => [o.path, o.pos]));
  const cardsY = pos.Cards[1];  // the cards rise to their row's height
  const letters = ['', '', '', ''];
  const pictures = () => trace.events.filter((e) => e.ev === 'sprite' && e.obj === 'PicturePlace/Kartinka' && typeof e.sprite === 'string');
  for (let round = 0; round < rounds; round++) {
    await trace.waitFor(() => pictures().length > round, 30000, 'round ' + (round + 1));
    const s = pictures()[round];
    for (const e of trace.events) {
      if (e === s) break;
      const m = e.ev === 'text' && /^Cards\/Card([0-3])\/Letter$/.exec(e.obj);
      if (m) letters[+m[1]] = e.text;
    }
    const want = s.sprite[0].toUpperCase();
    const card = letters.indexOf(want);
    assert.ok(card >= 0, 'round ' + (round + 1) + ': a card shows ' + want + ' (' + letters.join(' ') + ')');
    // Cards take taps once they have all risen: 2.3 s into the round.
    const wait = s._at + 2400 - Date.now();
    if (wait > 0) await page.waitForTimeout(wait);
    const [x, y] = toScreen([pos['Cards/Card' + card][0], cardsY], view);
    await page.touchscreen.tap(x, y);
    await trace.waitFor((e) => e.ev === 'sound' && e.src === 'Controller' && e.how === 'play' &&
      /praise/.test(e.clip || '') && e.t > s.t, 10000, 'praise after round ' + (round + 1));
  }
  await trace.waitFor((e) => e.ev === 'spawn', 20000, 'a balloon');
}
