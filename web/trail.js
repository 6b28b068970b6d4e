// The history rules: the trail of screens from the main menu to the one on screen, one browser
// history entry each. The first screen of a reading starts the trail with the module's trail
// down to it (the menus above it; a start item, which comes before the main menu, over it), so
// that Back goes as Esc does up to the main menu wherever the reading began, and only there
// leaves the page. A screen opened from the one on screen (its parent) is a new entry; the
// parent again is one back; anything else takes the place of the entry on screen. Pure: the
// page applies what follow() says to the browser's history.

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

  // The reader shows place (a stem, optionally @LINE), opened from parent (a stem, or ''),
  // with the stems from the main menu down to it (route): 'start' (the first screen: the trail
  // is its route), 'back' (it is the parent of the screen before), 'push' (opened from the one
  // on screen) or 'replace'.
  follow(place, parent, route) {
    const stem = place.split('@')[0];
    const depth = this.depth;
    if (depth < 0) {
      this.stems = [...route];
      return 'start';
    }
    if (depth > 0 && this.stems[depth - 1] === stem) {
      this.stems.pop();
      return 'back';
    }
    if (depth >= 0 && parent && this.stems[depth] === parent) {
      this.stems.push(stem);
      return 'push';
    }
    this.stems[depth] = stem;
    return 'replace';
  }
}
