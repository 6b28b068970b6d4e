// The history rules: the trail of screens from the main menu (or a start item) to the one on
// screen, one browser history entry each. A screen opened from the one on screen (its parent)
// is a new entry; the parent again is one back; anything else takes the place of the entry on
// screen. Pure: the page applies what follow() says to the browser's history.
export class Trail {
  constructor() {
    this.stems = [];
  }

  get depth() {
    return this.stems.length - 1;
  }

  clear() {
    this.stems.length = 0;
  }

  // The reader shows place (a stem, optionally @LINE), opened from parent (a stem, or ''):
  // 'back' (it is the parent of the screen before), 'push' (opened from the one on screen) or
  // 'replace'.
  follow(place, parent) {
    const stem = place.split('@')[0];
    const depth = this.depth;
    if (depth > 0 && this.stems[depth - 1] === stem) {
      this.stems.pop();
      return 'back';
    }
    if (depth >= 0 && parent && this.stems[depth] === parent) {
      this.stems.push(stem);
      return 'push';
    }
    if (depth < 0) this.stems.push(stem);
    else this.stems[depth] = stem;
    return 'replace';
  }
}
