// The history rules: the trail of screens from the main menu to the one on screen, one browser
// history entry each. The first screen of a reading starts the trail with its route from the
// main menu (the menus above it; a start item, which comes before the main menu, over it), so
// that Back goes as Esc does up to the main menu wherever the reading began, and only there
// leaves the page. A screen opened from the one on screen (its parent) is a new entry; the
// parent again is one back; anything else takes the place of the entry on screen. Pure: the
// page applies what follow() says to the browser's history.

const kStartItems = ['picture-title', 'picture-issue', '00-introduction'];

// The screens from the main menu down to stem: its menus by their folders (the folder NN-slug
// of a menu holds its screen NN-slug/menu-slug), a start item over the main menu; the closing
// document, played after the main menu is left, and the main menu itself stand alone.
export function routeOf(stem) {
  if (stem === 'menu-main' || stem === '99-closing') return [stem];
  if (kStartItems.includes(stem)) return ['menu-main', stem];
  const folders = stem.split('/').slice(0, -1);
  const route = ['menu-main'];
  for (let i = 0; i < folders.length; i++) {
    route.push(folders.slice(0, i + 1).join('/') + '/menu-' + folders[i].replace(/^\d+-/, ''));
  }
  if (route[route.length - 1] !== stem) route.push(stem);
  return route;
}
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
  // 'start' (the first screen: the trail is its route), 'back' (it is the parent of the screen
  // before), 'push' (opened from the one on screen) or 'replace'.
  follow(place, parent) {
    const stem = place.split('@')[0];
    const depth = this.depth;
    if (depth < 0) {
      this.stems = routeOf(stem);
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
